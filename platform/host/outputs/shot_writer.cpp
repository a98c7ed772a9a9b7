// Adapter state -> shot file. The picture comes from the same scan-out as the
// window's frames, at the machine's current refresh (so blink phases match).
#include "platform/host/outputs/shot_writer.h"

#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/host/formats/binary_text.h"
#include "platform/host/formats/file_writer.h"
#include "platform/host/formats/png_writer.h"
#include "platform/host/formats/shot_form.h"
#include "platform/host/formats/xbin.h"

namespace pc::host {
namespace {

// The art group of the pack, as its pictures sign.
constexpr std::string_view kPackGroup = "ZeL";

std::string at_ms(const Machine& machine) {
  return std::to_string(machine.now_us() / 1000) + " ms";
}

}  // namespace

std::string text_shot(const Vga& vga) {
  const std::array<TextCell, 2000> page = visible_text_page(vga);
  std::string out;
  out.reserve(25 * 81 * 2);
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) append_utf8(out, cp437_to_unicode(page[row * 80 + col].ch));
    out += '\n';
  }
  return out;
}

std::vector<std::uint8_t> cells_shot(const Vga& vga) {
  const std::array<TextCell, 2000> page = visible_text_page(vga);
  std::vector<std::uint8_t> out;
  out.reserve(4000);
  for (const TextCell& cell : page) {
    out.push_back(cell.ch);
    out.push_back(cell.attr);
  }
  return out;
}

SauceCredits shot_credits(const ShotProgram& program, const Machine& machine) {
  SauceCredits credits;
  credits.title = program.name + " at " + at_ms(machine);
  credits.author = program.name;
  if (!program.version.empty()) credits.author += " " + program.version;
  credits.group = std::string(kPackGroup);
  credits.date = sauce_date_of_run();
  return credits;
}

bool write_shot(const std::string& path, const Machine& machine, const ShotProgram& program,
                std::string& error) {
  const std::optional<ShotForm> form = shot_form(path);
  if (form == ShotForm::kPng) {
    Picture picture;
    scan_out(machine.vga, machine.refresh(), picture);
    return write_png(path, picture, error);
  }
  if (!form) {
    error = "cannot write " + path + ": the name must end in " + endings_text(kShotEndings);
    return false;
  }
  // Every other form holds the text page. In the 256-colour mode that is not
  // what the screen shows: a file of it would hold a stale page, so it is
  // refused.
  if (machine.vga.graphics_mode()) {
    error = "cannot write " + path + " at " + at_ms(machine) +
            ": the screen is in the 256-colour mode, and a " + std::string(shot_ending(*form)) +
            " file holds a text page (a .png shot holds the picture)";
    return false;
  }
  if (form == ShotForm::kText) {
    const std::string text = text_shot(machine.vga);
    return write_file(path, text.data(), text.size(), error);
  }
  const std::vector<std::uint8_t> cells = cells_shot(machine.vga);
  if (form == ShotForm::kCells) return write_file(path, cells.data(), cells.size(), error);
  const SauceCredits credits = shot_credits(program, machine);
  const std::vector<std::uint8_t> file =
      form == ShotForm::kXBin ? xbin_file(cells, 80, text_palette(machine.vga), credits)
                              : binary_text_file(cells, 80, credits);
  return write_file(path, file.data(), file.size(), error);
}

}  // namespace pc::host
