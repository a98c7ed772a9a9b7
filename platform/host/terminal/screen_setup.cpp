/*
 * Decides at the start how the screen is drawn, and undoes it at the end. set_up_screen() takes
 * the colour depth from options and environment, questions the terminal only if the picture style
 * may depend on its answers, and passes those on to the choice of style and the pixel settings.
 * give_back_screen() relies on its order of steps.
 */
#include "platform/host/terminal/screen_setup.h"

#include <cstdlib>
#include <iostream>

namespace pc::host {

ScreenSetup set_up_screen(const LaunchOptions& options, const TtySession& session,
                          std::string_view program_name, MakePictureRenderer make_chafa,
                          std::string& early_keys) {
  ScreenSetup setup;
  setup.program_name = std::string(program_name);
  setup.depth = colour_depth_for(options.colours, std::getenv("COLORTERM"), std::getenv("TERM"),
                                 std::getenv("NO_COLOR"));
  setup.make_chafa = make_chafa;
  TerminalGraphics graphics;
  const TermSize size = session.size();
  // Half blocks and chafa need no answers, and without input none could be read; graphics then
  // keeps its defaults.
  if (options.picture != TerminalPicture::kBlocks && options.picture != TerminalPicture::kChafa &&
      session.has_input()) {
    graphics = ask_terminal_graphics(session.input_fd(), session.output_fd(), size.cell_px_w == 0,
                                     early_keys);
    // A cell's size as said, else the window's over its cells (outside
    // tmux: a pane is a part of the window).
    if (graphics.cell_px_w > 0 && graphics.cell_px_h > 0) {
      setup.cell_px_w = graphics.cell_px_w;
      setup.cell_px_h = graphics.cell_px_h;
    } else if (graphics.window_px_w > 0 && graphics.window_px_h > 0 && !graphics.tmux) {
      setup.cell_px_w = graphics.window_px_w / size.cols;
      setup.cell_px_h = graphics.window_px_h / size.rows;
    }
  }
  setup.picture = choose_picture(options.picture, graphics);
  if (!setup.picture.note.empty()) std::cerr << program_name << ": " << setup.picture.note << '\n';
  const TerminalPicture style = setup.picture.style;
  if (style == TerminalPicture::kSixel || style == TerminalPicture::kKitty) {
    setup.pixels.protocol =
        style == TerminalPicture::kKitty ? PixelProtocol::kKitty : PixelProtocol::kSixels;
    // With no count reported, the default of 256 registers stands.
    if (graphics.colour_registers > 0) setup.pixels.colour_registers = graphics.colour_registers;
    setup.pixels.max_w = graphics.sixel_max_w;
    setup.pixels.max_h = graphics.sixel_max_h;
    setup.pixels.tmux = graphics.tmux;
  }
  return setup;
}

// The erase sequence goes out while the alternate screen is still up, and the final text only
// after leaving it, so that it lands on the normal screen. Output is drained before each session
// change, and the modes are restored last.
void give_back_screen(const Machine& machine, TerminalScreen& screen, TtySession& session,
                      TtyOutput& output) {
  output.send(screen.erase_sequence());
  output.drain();
  session.leave_alternate_screen();
  std::string out;
  screen.final_screen(machine, session.size().cols, out);
  output.send(out);
  output.drain();
  session.restore();
}

}  // namespace pc::host
