// The terminal host: the emulated PC in a text terminal, in step with the
// wall clock.
//
// In:  the Machine's adapter state at each refresh start, the terminal's
//      keys, its size.
// Out: terminal bytes. Text mode: the visible page as characters (code page
//      437 as Unicode), each cell's colours through the attribute palette and
//      the DAC, at the terminal's colour depth, blink and hardware cursor,
//      sent as a diff against what the terminal already shows, and only when
//      the resolved text screen (display.h) changed. 256-colour mode: the
//      scanned-out picture in half blocks (half_blocks.h), or with
//      --picture=chafa through chafa's finer symbols. When the program ends,
//      its last text screen is printed on the terminal's normal screen, where
//      it stays above the shell's prompt, as it stayed on the DOS screen.
// Emulated time follows the wall clock (times --speed): a wait sleeps in
// poll() on the keyboard, so keys are read while the program waits. Frames
// are rendered at refresh starts, no faster than the terminal takes them.
#include "platform/host/terminal/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/host/keys/key_stroke.h"
#include "platform/host/run/real_time.h"
#include "platform/host/run/stop_signals.h"
#include "platform/host/terminal/cell_renderer.h"
#include "platform/host/terminal/half_blocks.h"
#include "platform/host/terminal/key_decoder.h"
#include "platform/host/terminal/picture_renderer.h"
#include "platform/host/terminal/term_colour.h"
#include "platform/host/terminal/terminfo.h"
#include "platform/host/terminal/tty_output.h"
#include "platform/host/terminal/tty_session.h"
#include "platform/machine.h"

namespace pc::host {
namespace {

using SteadyClock = RealTimePace::WallClock;

constexpr int kTextCols = 80, kTextRows = 25;
// Rendering no more often than this (wall time): every refresh at speed 1
// in text mode; half of them for pictures, which cost far more bytes.
constexpr auto kTextFrameInterval = std::chrono::milliseconds(10);
constexpr auto kPictureFrameInterval = std::chrono::milliseconds(20);
// Emulation this far behind the wall clock renders nothing until it catches up.
constexpr auto kMaxLag = std::chrono::milliseconds(50);

std::uint64_t steady_us() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now().time_since_epoch())
          .count());
}

class TerminalHost final : public Frontend {
 public:
  TerminalHost(const LaunchOptions& options, std::string_view program_name,
               MakePictureRenderer make_chafa)
      : program_name_(program_name),
        pace_(options.speed),
        picture_style_(options.picture),
        make_chafa_(make_chafa) {
    depth_ = colour_depth_for(options.colours, std::getenv("COLORTERM"), std::getenv("TERM"),
                              std::getenv("NO_COLOR"));
  }

  ~TerminalHost() override {
    session_.restore();
    release_messages();
  }

  bool open(std::string& error) {
    if (!session_.open(STDIN_FILENO, STDOUT_FILENO, error)) return false;
    // Messages written to the terminal now would vanish with the alternate
    // screen: they are kept and shown once the terminal is given back.
    if (::isatty(STDERR_FILENO)) saved_cerr_ = std::cerr.rdbuf(messages_.rdbuf());
    output_.set_fd(session_.output_fd());
    size_ = session_.size();
    renderer_.reset(size_.cols, size_.rows);
    return true;
  }

  void start(Machine& machine) override {
    pace_.anchor(SteadyClock::now(), machine.now_us());
    render(machine);
  }

  void pass_time(Machine& machine, Micros to_us) override {
    for (bool first = true; StopSignals::pending() == 0; first = false) {
      // Anew each time: a stop and continue moves the pace's anchor.
      const SteadyClock::time_point target = pace_.wall_for(to_us);
      const SteadyClock::time_point now = SteadyClock::now();
      if (first && pace_.may_run_ahead(target, now)) break;
      if (!first && now >= target) break;
      auto wait = target > now ? target - now : SteadyClock::duration::zero();
      if (const auto esc = decoder_.deadline_us()) {
        const std::uint64_t t = steady_us();
        const auto until_esc = std::chrono::microseconds(*esc > t ? *esc - t : 0);
        if (until_esc < wait) wait = until_esc;
      }
      wait_for_terminal(machine, wait);
    }
  }

  void on_refresh(Machine& machine) override {
    const SteadyClock::time_point now = SteadyClock::now();
    const auto interval = machine.vga.graphics_mode() ? kPictureFrameInterval : kTextFrameInterval;
    // Looked at no more often than rendered: past the speed the terminal can
    // follow, many refreshes come within one interval.
    if (now - last_look_ < interval) return;
    last_look_ = now;
    if (awaiting_reply_) {
      if (now < reply_deadline_) return;
      // No answer: this terminal does not reply to the query; stop asking.
      awaiting_reply_ = false;
      if (++replies_missed_ >= 3) ask_replies_ = false;
    }
    if (now > pace_.wall_for(machine.now_us()) + kMaxLag || output_.backed_up()) return;
    if (text_unchanged(machine)) return;
    render(machine);
  }

  bool wait_for_key(Machine& machine, std::string& why) override {
    while (machine.keyboard.empty()) {
      if (!session_.has_input() || input_closed_) {
        why = "standard input gives no more keys";
        return false;
      }
      machine.wait_until(next_refresh_start_us(machine.now_us()));
    }
    return true;
  }

  // The run's files are written: the last text screen goes onto the
  // terminal's normal screen and the terminal is given back.
  void end(Machine& machine, const RunEnd&) override {
    if (session_.is_open()) {
      // An answer still on its way would land on the shell's command line.
      const SteadyClock::time_point until = SteadyClock::now() + std::chrono::milliseconds(500);
      while (awaiting_reply_ && session_.has_input() && !input_closed_ &&
             SteadyClock::now() < until)
        wait_for_terminal(machine, std::chrono::milliseconds(20));
      output_.drain();
      session_.leave_alternate_screen();
      if (!machine.vga.graphics_mode()) {
        std::string out;
        // Refresh 0: blinking cells in their shown phase.
        const CellGrid& frame = text_frame(machine, 0);
        append_final_screen(frame, last_text_row(), session_.size().cols, quantise(0, depth_), out);
        output_.send(out);
        output_.drain();
      }
      session_.restore();
    }
    release_messages();
  }

 private:
  void release_messages() {
    if (!saved_cerr_) return;
    std::cerr.rdbuf(saved_cerr_);
    saved_cerr_ = nullptr;
    std::cerr << messages_.str() << std::flush;
  }

  // Sleeps up to `wait` in poll(): keys are read, waiting output goes out,
  // a resize is noted, and a signal (a stop, job control) wakes it.
  void wait_for_terminal(Machine& machine, SteadyClock::duration wait) {
    pollfd fds[3];
    nfds_t n = 0;
    const bool reading = session_.has_input() && !input_closed_;
    if (reading) fds[n++] = pollfd{session_.input_fd(), POLLIN, 0};
    const bool writing = output_.waiting() > 0;
    const nfds_t write_at = n;
    if (writing) fds[n++] = pollfd{session_.output_fd(), POLLOUT, 0};
    if (StopSignals::wake_fd() >= 0) fds[n++] = pollfd{StopSignals::wake_fd(), POLLIN, 0};
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    timespec ts{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    const int ready = ::ppoll(fds, n, &ts, nullptr);
    StopSignals::drain_wake();
    if (TtySession::take_resized()) resized_ = true;
    if (ready > 0) {
      if (reading && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) read_keys(machine);
      if (writing && (fds[write_at].revents & POLLOUT)) output_.flush();
    }
    decoder_.tick(steady_us(), keys_);
    type_keys(machine);
    if (TtySession::take_stop_request()) suspend(machine);
    if (TtySession::take_continued()) resume(machine);
  }

  // Job control: the terminal goes back to the shell as it was, the process
  // stops; once continued, raw mode and the whole picture come back, and
  // emulated time goes on from where it stood, not over the stopped time.
  void suspend(Machine& machine) {
    if (!session_.is_open()) return;
    const Micros emulated = std::max(machine.now_us(), pace_.emulated_at(SteadyClock::now()));
    output_.drain();
    session_.suspend();
    TtySession::take_continued();  // suspend() has taken the terminal back already
    redraw_after_stop(machine, emulated);
  }

  // Continued without our own stop (a SIGSTOP from outside): the shell may
  // have set its own modes meanwhile.
  void resume(Machine& machine) {
    if (!session_.is_open()) return;
    const Micros emulated = std::max(machine.now_us(), pace_.emulated_at(last_look_));
    output_.drain();
    session_.resume();
    redraw_after_stop(machine, emulated);
  }

  void redraw_after_stop(Machine& machine, Micros emulated_us) {
    pace_.anchor(SteadyClock::now(), emulated_us);
    decoder_ = KeyDecoder();
    resized_ = true;  // the size may have changed meanwhile; everything is drawn anew
    render(machine);
  }

  void read_keys(Machine& machine) {
    char buf[256];
    const ssize_t got = ::read(session_.input_fd(), buf, sizeof buf);
    if (got <= 0) {
      if (got == 0 || (errno != EINTR && errno != EAGAIN)) input_closed_ = true;
      return;
    }
    decoder_.feed(std::string_view(buf, static_cast<std::size_t>(got)), steady_us(), keys_);
    type_keys(machine);
  }

  void type_keys(Machine& machine) {
    bool suspend_asked = false;
    for (const DecodedKey& k : keys_) {
      if (k.reply)
        awaiting_reply_ = false;
      else if (k.suspend)
        suspend_asked = true;
      else
        type_stroke(machine, k);
    }
    keys_.clear();
    if (suspend_asked) suspend(machine);
  }

  // The visible text page as terminal cells, blink in the phase of
  // `refresh`: a blinking cell in its off phase keeps its character, drawn
  // in the background colour, so that it looks blank and still reads right.
  const CellGrid& text_frame(const Machine& machine, std::uint64_t refresh) {
    resolve_text_screen(machine.vga, refresh, screen_);
    std::array<TermColour, 16> colours{};
    for (std::size_t i = 0; i < 16; ++i) colours[i] = quantise(screen_.rgb[i], depth_);
    if (text_.cols != kTextCols) text_.resize(kTextCols, kTextRows);
    for (std::size_t i = 0; i < screen_.cells.size(); ++i) {
      const ShownCell& shown = screen_.cells[i];
      TermCell& cell = text_.cells[i];
      cell.ch = cp437_to_unicode(shown.glyph);
      cell.fg = colours[shown.fg];
      cell.bg = colours[shown.bg];
    }
    return text_;
  }

  // The terminal's own cursor blinks: it shows wherever the display's cursor
  // is enabled, whatever the phase.
  TermCursor text_cursor() const {
    TermCursor cursor;
    cursor.visible = screen_.cursor.enabled;
    if (cursor.visible) {
      cursor.col = screen_.cursor.cell % kTextCols;
      cursor.row = screen_.cursor.cell / kTextCols;
    }
    return cursor;
  }

  // The last row the final screen prints: the last one with anything on it,
  // or the cursor's, where DOS would print its prompt.
  int last_text_row() const {
    const TermColour black = quantise(0, depth_);
    int last = 0;
    for (int r = 0; r < text_.rows; ++r)
      for (int c = 0; c < text_.cols; ++c) {
        const TermCell& cell = text_.at(c, r);
        if (!blank_glyph(cell.ch) || cell.bg != black) last = r;
      }
    if (screen_.cursor.cell >= 0) last = std::max(last, screen_.cursor.cell / kTextCols);
    return last;
  }

  void clear_terminal(std::string& out) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    renderer_.reset(size_.cols, size_.rows);
    small_message_shown_ = false;
  }

  // True when the terminal already shows what the display shows: the same
  // text cells and colours (blink phase included only where a cell blinks)
  // and the same cursor. Nothing is rebuilt then.
  bool text_unchanged(const Machine& machine) {
    if (!shown_.text || resized_ || machine.vga.graphics_mode()) return false;
    resolve_text_screen(machine.vga, machine.refresh(), screen_);
    return screen_.content_stamp == shown_.content_stamp &&
           screen_.cursor.cell == shown_.cursor_cell &&
           screen_.cursor.enabled == shown_.cursor_enabled;
  }

  void render(Machine& machine) {
    last_frame_ = SteadyClock::now();
    shown_.text = false;
    std::string out;
    if (resized_) {
      resized_ = false;
      size_ = session_.size();
      clear_terminal(out);
    }
    const bool graphics = machine.vga.graphics_mode();
    if (graphics != graphics_shown_) {
      graphics_shown_ = graphics;
      clear_terminal(out);
    }
    if (size_.cols < kTextCols || size_.rows < kTextRows) {
      if (!small_message_shown_) {
        clear_terminal(out);
        out += "\x1b[?25l";
        out += program_name_ + " needs a terminal of at least 80x25;\r\nthis one is " +
               std::to_string(size_.cols) + "x" + std::to_string(size_.rows) +
               ": make it larger to see the screen.";
        renderer_.forget_pen_and_cursor();
        small_message_shown_ = true;
      }
    } else if (!graphics) {
      const CellGrid& frame = text_frame(machine, machine.refresh());
      renderer_.render(frame, (size_.cols - kTextCols) / 2, (size_.rows - kTextRows) / 2,
                       text_cursor(), out);
      shown_ = Shown{true, screen_.content_stamp, screen_.cursor.cell, screen_.cursor.enabled};
    } else {
      render_picture(machine, out);
    }
    if (!out.empty()) output_.send(out);
  }

  void render_picture(Machine& machine, std::string& out) {
    scan_out(machine.vga, machine.refresh(), picture_);
    if (picture_style_ == TerminalPicture::kBlocks) {
      const Placement at = fit_picture(size_, false);
      draw_half_blocks(picture_, at.cols, at.rows, depth_, cells_);
      renderer_.render(cells_, at.col, at.row, TermCursor{}, out);
      return;
    }
    if (!pictures_) pictures_.reset(make_chafa_(depth_));
    const Placement at = pictures_->fit(size_);
    if (pictures_->protocol() == PixelProtocol::kSymbols) {
      pictures_->draw_cells(picture_, cells_);
      renderer_.render(cells_, at.col, at.row, TermCursor{}, out);
    } else {
      out += "\x1b[?25l\x1b[" + std::to_string(at.row + 1) + ";" + std::to_string(at.col + 1) + "H";
      pictures_->draw_image(picture_, out);
      renderer_.forget_pen_and_cursor();
    }
    // A picture frame is many bytes. The kernel buffers some 64 KB between
    // us and a slow terminal (a remote link), so its queue length says
    // little: the terminal's answer to "ESC [ c", which it sends once it has
    // taken everything before, paces the frames to what it shows.
    if (ask_replies_ && session_.has_input() && !input_closed_ && !out.empty()) {
      out += "\x1b[c";
      awaiting_reply_ = true;
      reply_deadline_ = SteadyClock::now() + std::chrono::seconds(1);
    }
  }

  std::string program_name_;
  std::ostringstream messages_;
  std::streambuf* saved_cerr_ = nullptr;
  RealTimePace pace_;
  ColourDepth depth_ = ColourDepth::kTrue;
  TtySession session_;
  TtyOutput output_;
  TermSize size_;
  KeyDecoder decoder_;
  std::vector<DecodedKey> keys_;
  CellRenderer renderer_;
  CellGrid text_, cells_;
  TextScreen screen_;
  // What the terminal shows of the text screen, after a text render.
  struct Shown {
    bool text = false;
    std::uint64_t content_stamp = 0;
    int cursor_cell = -1;
    bool cursor_enabled = false;
  } shown_;
  TerminalPicture picture_style_ = TerminalPicture::kBlocks;
  MakePictureRenderer make_chafa_ = nullptr;  // with --picture=chafa
  Picture picture_;
  std::unique_ptr<PictureRenderer> pictures_;
  SteadyClock::time_point last_frame_{};
  SteadyClock::time_point last_look_{};
  bool graphics_shown_ = false;
  bool small_message_shown_ = false;
  bool resized_ = false;
  bool input_closed_ = false;
  bool ask_replies_ = true;
  bool awaiting_reply_ = false;
  int replies_missed_ = 0;
  SteadyClock::time_point reply_deadline_{};
};

// Standard output is a terminal that can address the cursor.
Availability terminal_availability(const LaunchOptions&, std::string& why) {
  if (::isatty(STDOUT_FILENO) != 1) {
    why = "standard output is not a terminal";
    return Availability::kNone;
  }
  const char* term = std::getenv("TERM");
  if (!has_cursor_addressing(term)) {
    why = "needs a terminal with cursor addressing (" +
          (term == nullptr || *term == '\0' ? std::string("TERM is not set")
                                            : "TERM=" + std::string(term) + " has none") +
          ")";
    return Availability::kUnusable;
  }
  return Availability::kHere;
}

std::unique_ptr<Frontend> make_terminal_host(const LaunchOptions& options,
                                             std::string_view program_name, std::string& error) {
  MakePictureRenderer make_chafa = nullptr;
  if (options.picture == TerminalPicture::kChafa) {
    make_chafa = chafa_renderer_maker(error);
    if (make_chafa == nullptr) return nullptr;
  }
  auto host = std::make_unique<TerminalHost>(options, program_name, make_chafa);
  if (!host->open(error)) return nullptr;
  return host;
}

}  // namespace

const HostEntry kTerminalHost{"terminal", terminal_availability, make_terminal_host};

}  // namespace pc::host
