#include "tools/crunch/render.h"

#include <algorithm>

#include "infoview/uncrunch.h"
#include "platform/bios.h"
#include "platform/display.h"
#include "platform/host/png_writer.h"
#include "platform/machine.h"

namespace crunch {

namespace {

constexpr int kScreenRows = 25;
constexpr int kCellHeight = 16;

}  // namespace

bool render_png(const std::vector<std::uint8_t>& stream, int rows, const std::string& path,
                std::string& error) {
  if (rows <= 0) {
    error = "the picture has no rows";
    return false;
  }
  pc::Picture whole;
  whole.width = pc::kTextWidth;
  whole.height = rows * kCellHeight;
  whole.pixels.assign(static_cast<std::size_t>(whole.width) * whole.height, 0);
  pc::Machine machine;
  pc::MachineScope scope(machine);
  machine.power_on("");
  pc::int10_set_cursor_shape(machine, 0xFF, 0xFF);  // no cursor, so that only the picture shows
  for (int first = 0; first < rows; first += kScreenRows) {
    // Each page starts black.
    std::fill(machine.vga.text.begin(), machine.vga.text.begin() + 4000, std::uint8_t{0});
    infoview::UncrunchScreen(stream.data(), static_cast<std::int16_t>(-80 * first),
                             static_cast<std::uint16_t>(stream.size()));
    machine.vga.latch_start_address();
    pc::Picture page;
    pc::scan_out(machine.vga, 0, page);
    const int shown = std::min(kScreenRows, rows - first) * kCellHeight;
    std::copy(
        page.pixels.begin(), page.pixels.begin() + static_cast<std::ptrdiff_t>(shown) * page.width,
        whole.pixels.begin() + static_cast<std::ptrdiff_t>(first) * kCellHeight * whole.width);
  }
  return pc::host::write_png(path, whole, error);
}

}  // namespace crunch
