// Adapter state -> shot file. The picture comes from the same scan-out as the
// window's frames, at the machine's current refresh (so blink phases match).
#include "platform/host/shot_writer.h"

#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/host/file_writer.h"
#include "platform/host/options.h"
#include "platform/host/png_writer.h"

namespace pc::host {

// Cells lie row by row, so row 1 starts at index 80.
std::string text_shot(const Vga& vga) {
  const std::array<TextCell, 2000> page = visible_text_page(vga);
  std::string out;
  // Room for 80 characters and a newline per row at two bytes each; characters that need three
  // bytes in UTF-8 may make the string grow.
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
  // No separator goes between rows: the cell at row r, column c starts at byte (r * 80 + c) * 2,
  // so row 1 begins at byte 160.
  for (const TextCell& cell : page) {
    out.push_back(cell.ch);
    out.push_back(cell.attr);
  }
  return out;
}

// An optional without a value equals none of the forms, so a name that shot_form() does not
// recognise falls through to the error at the end and nothing is written.
bool write_shot(const std::string& path, const Machine& machine, std::string& error) {
  const std::optional<ShotForm> form = shot_form(path);
  if (form == ShotForm::kPng) {
    Picture picture;
    scan_out(machine.vga, machine.refresh(), picture);
    return write_png(path, picture, error);
  }
  if (form == ShotForm::kText) {
    const std::string text = text_shot(machine.vga);
    return write_file(path, text.data(), text.size(), error);
  }
  if (form == ShotForm::kCells) {
    const std::vector<std::uint8_t> cells = cells_shot(machine.vga);
    return write_file(path, cells.data(), cells.size(), error);
  }
  error = "cannot write " + path + ": the name must end in .png, .txt or .cells";
  return false;
}

}  // namespace pc::host
