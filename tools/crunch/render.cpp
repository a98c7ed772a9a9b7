/*
 * Runs a crunched stream through an emulated text screen and gathers the result, either as
 * character and attribute bytes or as a PNG. render_png takes its cells from decode_picture, then
 * copies them back into text memory page by page and scans each page out. Both functions power on
 * a machine of their own, and the rows argument, not the stream, decides how much is kept.
 */
#include "tools/crunch/render.h"

#include <algorithm>

#include "infoview/uncrunch.h"
#include "platform/bios.h"
#include "platform/display.h"
#include "platform/host/formats/png_writer.h"
#include "platform/services.h"

namespace crunch {

namespace {

constexpr int kScreenRows = 25;
constexpr int kCellHeight = 16;
constexpr std::size_t kRowBytes = 160;

}  // namespace

int picture_rows(std::size_t listed) { return std::max(kScreenRows, static_cast<int>(listed)); }

// Zero or fewer rows give an empty result.
std::vector<std::uint8_t> decode_picture(const std::vector<std::uint8_t>& stream, int rows) {
  std::vector<std::uint8_t> cells(static_cast<std::size_t>(std::max(rows, 0)) * kRowBytes);
  pc::Services services;
  pc::ServicesScope scope(services);
  pc::Machine& machine = services.machine;
  services.power_on("");
  for (int first = 0; first < rows; first += kScreenRows) {
    machine.vga.clear_text(0, 2000, 0x00);
    // The destination counts cells, so first = 25 gives -2000 and brings row 25 to the top of the
    // screen. Each page decodes the stream again from its start.
    infoview::UncrunchScreen(stream.data(), static_cast<std::int16_t>(-80 * first),
                             static_cast<std::uint16_t>(stream.size()));
    // The last page may be short: 30 rows leave 5 for the second page, 800 bytes.
    const std::size_t shown = std::min(kScreenRows, rows - first) * kRowBytes;
    std::copy_n(machine.vga.text.begin(), shown, cells.begin() + first * kRowBytes);
  }
  return cells;
}

bool render_png(const std::vector<std::uint8_t>& stream, int rows, const std::string& path,
                std::string& error) {
  if (rows <= 0) {
    error = "the picture has no rows";
    return false;
  }
  const std::vector<std::uint8_t> cells = decode_picture(stream, rows);
  pc::Picture whole;
  whole.width = pc::kTextWidth;
  whole.height = rows * kCellHeight;
  whole.pixels.assign(static_cast<std::size_t>(whole.width) * whole.height, 0);
  pc::Services services;
  pc::ServicesScope scope(services);
  pc::Machine& machine = services.machine;
  services.power_on("");
  pc::int10_set_cursor_shape(services, 0xFF, 0xFF);  // no cursor, so that only the picture shows
  machine.vga.latch_start_address();
  for (int first = 0; first < rows; first += kScreenRows) {
    const std::size_t shown_rows = std::min(kScreenRows, rows - first);
    machine.vga.clear_text(0, 2000, 0x00);
    std::copy_n(cells.begin() + first * kRowBytes, shown_rows * kRowBytes,
                machine.vga.text.begin());
    pc::Picture page;
    pc::scan_out(machine.vga, 0, page);
    // One block copy keeps the rows aligned only while page.width equals whole.width.
    const std::ptrdiff_t shown = static_cast<std::ptrdiff_t>(shown_rows) * kCellHeight * page.width;
    std::copy_n(
        page.pixels.begin(), shown,
        whole.pixels.begin() + static_cast<std::ptrdiff_t>(first) * kCellHeight * whole.width);
  }
  return pc::host::write_png(path, whole, error);
}

}  // namespace crunch
