/*
 * Builds an XBin picture in memory from text cells and a palette. text_palette() takes the colours
 * from the adapter's present DAC entries, and xbin_file() puts header, palette, font and cells in
 * one buffer, then has append_sauce() add the record that describes them.
 */
#include "platform/host/formats/xbin.h"

#include "platform/display.h"

namespace pc::host {
namespace {

void push_le16(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace

TextPalette text_palette(const Vga& vga) {
  TextPalette palette{};
  for (std::size_t colour = 0; colour < palette.size(); ++colour)
    palette[colour] = vga.dac.entries[kTextAttributePalette[colour]];
  return palette;
}

std::vector<std::uint8_t> xbin_file(std::span<const std::uint8_t> cells, int width,
                                    const TextPalette& palette, const SauceCredits& credits) {
  constexpr int kFontHeight = 16;
  // `width` must be above 0 and the cells whole rows: 4000 bytes at width 80 give 25 rows.
  const int height = static_cast<int>(cells.size() / 2 / static_cast<std::size_t>(width));
  std::vector<std::uint8_t> out = {'X', 'B', 'I', 'N', kSauceEof};
  push_le16(out, width);
  push_le16(out, height);
  out.push_back(kFontHeight);
  out.push_back(kXBinPalette | kXBinFont);
  for (const auto& rgb : palette)
    for (const std::uint8_t v : rgb) out.push_back(v & 0x3F);
  out.insert(out.end(), kRomFont8x16.begin(), kRomFont8x16.end());
  // Counted before the SAUCE record is added: 11 + 48 + 4096 + 4000 = 8155 for an 80x25 page.
  const std::size_t data_size = out.size() + cells.size();
  out.insert(out.end(), cells.begin(), cells.end());

  SauceRecord sauce;
  sauce.credits = credits;
  sauce.file_size = static_cast<std::uint32_t>(data_size);
  sauce.data_type = kSauceXBin;
  sauce.tinfo = {static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0, 0};
  append_sauce(out, sauce);
  return out;
}

}  // namespace pc::host
