/*
 * Averages the picture down to two half cells per character cell, then pairs them up. part_edges
 * divides the source into columns and bands; for each row of half cells the channel sums of one
 * band are gathered, divided by the pixel count and quantised. A picture smaller than the grid is
 * enlarged by letting several half cells share one part.
 */
#include "platform/host/terminal/half_blocks.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace pc::host {
namespace {

// The first source pixel of each of n equal parts of `size` pixels, and the
// end of the last: part i covers [edge[i], edge[i + 1]), never empty.
std::vector<int> part_edges(int size, int n) {
  // For 10 pixels in 4 parts the edges are 0, 2, 5, 7 and 10.
  std::vector<int> edge(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i <= n; ++i)
    edge[static_cast<std::size_t>(i)] = static_cast<int>(1L * i * size / n);
  // std::clamp needs a low bound no higher than `size`, which holds because the caller never asks
  // for more parts than pixels.
  for (int i = 0; i < n; ++i)
    edge[static_cast<std::size_t>(i) + 1] = std::clamp(edge[static_cast<std::size_t>(i) + 1],
                                                       edge[static_cast<std::size_t>(i)] + 1, size);
  edge[static_cast<std::size_t>(n)] = std::max(edge[static_cast<std::size_t>(n)], 1);
  return edge;
}

}  // namespace

void draw_half_blocks(const Picture& picture, int cols, int rows, ColourDepth depth,
                      CellGrid& out) {
  if (out.cols != cols || out.rows != rows) out.resize(cols, rows);
  if (picture.width <= 0 || picture.height <= 0 || cols <= 0 || rows <= 0) return;
  // A 40-pixel picture on 80 columns gets 40 parts, each used by two columns.
  const int w = std::min(cols, picture.width), h = std::min(2 * rows, picture.height);
  const std::vector<int> xs = part_edges(picture.width, w), ys = part_edges(picture.height, h);
  // Sums of red, green and blue of each part of one band of source rows.
  std::vector<std::uint32_t> sum(static_cast<std::size_t>(3 * w));
  std::vector<TermColour> half(static_cast<std::size_t>(cols) * 2 * rows);
  for (int hy = 0; hy < 2 * rows; ++hy) {
    const int py = static_cast<int>(1L * hy * h / (2 * rows));
    std::fill(sum.begin(), sum.end(), 0);
    for (int y = ys[static_cast<std::size_t>(py)]; y < ys[static_cast<std::size_t>(py) + 1]; ++y) {
      const std::uint32_t* row = &picture.pixels[static_cast<std::size_t>(y) * picture.width];
      for (int px = 0; px < w; ++px) {
        std::uint32_t* s = &sum[static_cast<std::size_t>(3 * px)];
        for (int x = xs[static_cast<std::size_t>(px)]; x < xs[static_cast<std::size_t>(px) + 1];
             ++x) {
          s[0] += row[x] >> 16 & 0xFF;
          s[1] += row[x] >> 8 & 0xFF;
          s[2] += row[x] & 0xFF;
        }
      }
    }
    const int n_y = ys[static_cast<std::size_t>(py) + 1] - ys[static_cast<std::size_t>(py)];
    for (int cx = 0; cx < cols; ++cx) {
      const int px = static_cast<int>(1L * cx * w / cols);
      const int n = n_y * (xs[static_cast<std::size_t>(px) + 1] - xs[static_cast<std::size_t>(px)]);
      const std::uint32_t* s = &sum[static_cast<std::size_t>(3 * px)];
      // Adding n / 2 rounds to the nearest: a sum of 5 over 2 pixels gives 3. The mean stays
      // within 255, so no channel spills into the next.
      const std::uint32_t rgb =
          (s[0] + n / 2) / n << 16 | (s[1] + n / 2) / n << 8 | (s[2] + n / 2) / n;
      half[static_cast<std::size_t>(hy) * cols + cx] = quantise(rgb, depth);
    }
  }
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      TermCell& cell = out.at(x, y);
      cell.fg = half[static_cast<std::size_t>(2 * y) * cols + x];
      cell.bg = half[static_cast<std::size_t>(2 * y + 1) * cols + x];
      // Compared after quantising, so halves with different means can still become a space.
      cell.ch = cell.fg == cell.bg ? U' ' : U'\u2580';
    }
}

}  // namespace pc::host
