#include "platform/host/terminal/sixel_encoder.h"

#include <algorithm>
#include <array>

#include "platform/host/terminal/term_colour.h"

namespace pc::host {
namespace {

// A picture of the card has at most 256 colours; more registers are never needed.
constexpr int kMaxRegisters = 256;

// 0xRRGGBB -> register, open addressing over twice the registers.
constexpr std::size_t kSlots = 2 * kMaxRegisters;
constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

// The colour's register, a new one if it has none; -1 when `limit` are taken.
int find_or_add(std::vector<SixelEncoder::Slot>& slots, std::uint32_t rgb,
                std::vector<std::uint32_t>& colours, int limit) {
  std::size_t i = (rgb * 2654435761u) >> 23 & (kSlots - 1);
  while (slots[i].rgb != kEmpty) {
    if (slots[i].rgb == rgb) return slots[i].reg;
    i = (i + 1) & (kSlots - 1);
  }
  if (static_cast<int>(colours.size()) >= limit) return -1;
  slots[i] = SixelEncoder::Slot{rgb, static_cast<std::uint16_t>(colours.size())};
  colours.push_back(rgb);
  return slots[i].reg;
}

// Sixel colours are percentages of full intensity.
int percent(std::uint32_t channel) { return static_cast<int>((channel * 100 + 127) / 255); }

// `n` columns of the sixel `ch`, counted where that is shorter.
void append_run(std::string& out, char ch, int n) {
  if (n <= 0) return;
  if (n > 3) {
    out += '!';
    append_number(out, n);
    out += ch;
  } else {
    out.append(static_cast<std::size_t>(n), ch);
  }
}

}  // namespace

bool SixelEncoder::index_colours(const Picture& picture, int first_row, int last_row,
                                 int registers) {
  const int limit = std::clamp(registers, 2, kMaxRegisters);
  // Low bits dropped, one more each time, until the colours fit the registers.
  for (int drop = 0; drop < 8; ++drop) {
    const std::uint32_t keep = (0xFFu << drop & 0xFFu) * 0x010101u;
    slots_.assign(kSlots, Slot{kEmpty, 0});
    colours_.clear();
    index_.resize(static_cast<std::size_t>(last_row - first_row + 1) * runs_.size());
    std::size_t at = 0;
    bool fits = true;
    for (int y = first_row; y <= last_row && fits; ++y) {
      const std::uint32_t* row = &picture.pixels[static_cast<std::size_t>(y) * picture.width];
      std::uint32_t last_rgb = kEmpty;
      int last_reg = 0;
      for (const Run& run : runs_) {
        const std::uint32_t rgb = row[run.column] & keep;
        if (rgb != last_rgb) {
          last_reg = find_or_add(slots_, rgb, colours_, limit);
          last_rgb = rgb;
          if (last_reg < 0) {
            fits = false;
            break;
          }
        }
        index_[at++] = static_cast<std::uint16_t>(last_reg);
      }
    }
    if (fits) return true;
  }
  return false;
}

void SixelEncoder::encode(const Picture& picture, int out_w, int out_h, const Rect& part,
                          int registers, std::string& out) {
  if (part.w <= 0 || part.h <= 0 || out_w <= 0 || out_h <= 0 || picture.width <= 0 ||
      picture.height <= 0)
    return;
  // Shown columns in runs of the same picture column; shown rows' picture rows.
  runs_.clear();
  for (int x = 0; x < part.w; ++x) {
    const int column = static_cast<int>(1L * (part.x + x) * picture.width / out_w);
    if (!runs_.empty() && runs_.back().column == column)
      ++runs_.back().count;
    else
      runs_.push_back(Run{column, x, 1});
  }
  rows_.resize(static_cast<std::size_t>(part.h));
  for (int y = 0; y < part.h; ++y)
    rows_[static_cast<std::size_t>(y)] =
        static_cast<int>(1L * (part.y + y) * picture.height / out_h);
  const int first_row = rows_.front(), last_row = rows_.back();
  if (!index_colours(picture, first_row, last_row, registers)) return;

  // P2 = 1: pixels left at 0 keep what is there (every pixel gets its colour
  // anyway); raster attributes: 1:1 pixels, the part's size.
  out += "\x1bP0;1;0q\"1;1;";
  append_number(out, part.w);
  out += ';';
  append_number(out, part.h);
  for (std::size_t i = 0; i < colours_.size(); ++i) {
    out += '#';
    append_number(out, static_cast<long long>(i));
    out += ";2;";
    append_number(out, percent(colours_[i] >> 16 & 0xFF));
    out += ';';
    append_number(out, percent(colours_[i] >> 8 & 0xFF));
    out += ';';
    append_number(out, percent(colours_[i] & 0xFF));
  }

  if (marks_.size() < colours_.size()) marks_.resize(colours_.size());
  const std::size_t runs = runs_.size();
  for (int band = 0; band < part.h; band += 6) {
    // The band's rows grouped by the picture row they show, with their bits.
    std::array<int, 6> group_row{};
    std::array<std::uint8_t, 6> group_bits{};
    int groups = 0;
    for (int j = 0; j < 6 && band + j < part.h; ++j) {
      const int row = rows_[static_cast<std::size_t>(band + j)] - first_row;
      if (groups == 0 || group_row[static_cast<std::size_t>(groups - 1)] != row) {
        group_row[static_cast<std::size_t>(groups)] = row;
        group_bits[static_cast<std::size_t>(groups)] = 0;
        ++groups;
      }
      group_bits[static_cast<std::size_t>(groups - 1)] |= static_cast<std::uint8_t>(1 << j);
    }
    for (std::size_t k = 0; k < runs; ++k) {
      std::array<std::uint16_t, 6> reg{};
      std::array<std::uint8_t, 6> bits{};
      int n = 0;
      for (int g = 0; g < groups; ++g) {
        const std::uint16_t c =
            index_[static_cast<std::size_t>(group_row[static_cast<std::size_t>(g)]) * runs + k];
        int i = 0;
        while (i < n && reg[static_cast<std::size_t>(i)] != c) ++i;
        if (i == n) {
          reg[static_cast<std::size_t>(n)] = c;
          bits[static_cast<std::size_t>(n++)] = 0;
        }
        bits[static_cast<std::size_t>(i)] |= group_bits[static_cast<std::size_t>(g)];
      }
      for (int i = 0; i < n; ++i) {
        std::vector<Mark>& marks = marks_[reg[static_cast<std::size_t>(i)]];
        if (marks.empty()) in_band_.push_back(reg[static_cast<std::size_t>(i)]);
        marks.push_back(Mark{static_cast<std::uint16_t>(k), bits[static_cast<std::size_t>(i)]});
      }
    }
    // Each colour over the band: gaps where it is not, its columns where it is.
    for (const std::uint16_t c : in_band_) {
      out += '#';
      append_number(out, c);
      char ch = 0;
      int count = 0, at = 0;
      for (const Mark& mark : marks_[c]) {
        const Run& run = runs_[mark.run];
        const char sixel = static_cast<char>('?' + mark.bits);
        if (run.first > at) {
          if (ch != '?') {
            append_run(out, ch, count);
            ch = '?';
            count = 0;
          }
          count += run.first - at;
        }
        if (sixel != ch) {
          append_run(out, ch, count);
          ch = sixel;
          count = 0;
        }
        count += run.count;
        at = run.first + run.count;
      }
      append_run(out, ch, count);
      out += '$';
      marks_[c].clear();
    }
    in_band_.clear();
    out.back() = '-';  // the next band, from the left
  }
  out.pop_back();
  out += "\x1b\\";
}

}  // namespace pc::host
