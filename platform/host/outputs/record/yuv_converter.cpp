#include "platform/host/outputs/record/yuv_converter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>

#include "platform/host/picture/picture_geometry.h"

namespace pc::host {
namespace {

// Two rows of packed 0x00YYUUVV pixels, `w` each, into rows `y` and `y + 1`
// of Y and row y / 2 of U and V: Y as it is, U and V as the mean of each 2x2
// block (the chroma sample at the block's centre).
void split_rows(const std::uint32_t* yuv, int w, int y, std::uint8_t* const planes[],
                const int strides[]) {
  for (int k = 0; k < 2; ++k) {
    const std::uint32_t* __restrict in =
        yuv + static_cast<std::size_t>(k) * static_cast<std::size_t>(w);
    std::uint8_t* __restrict out = planes[0] + static_cast<std::ptrdiff_t>(y + k) * strides[0];
    int x = 0;
#if defined(__SSE2__)
    // 16 pixels at a time: byte 2 of each (values up to 255 survive the
    // saturating packs).
    for (; x + 16 <= w; x += 16) {
      const auto* p = reinterpret_cast<const __m128i*>(in + x);
      const __m128i a = _mm_srli_epi32(_mm_loadu_si128(p), 16);
      const __m128i b = _mm_srli_epi32(_mm_loadu_si128(p + 1), 16);
      const __m128i c = _mm_srli_epi32(_mm_loadu_si128(p + 2), 16);
      const __m128i d = _mm_srli_epi32(_mm_loadu_si128(p + 3), 16);
      const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), bytes);
    }
#endif
    for (; x < w; ++x) out[x] = static_cast<std::uint8_t>(in[x] >> 16);
  }
  const std::uint32_t* __restrict a = yuv;
  const std::uint32_t* __restrict b = a + w;
  std::uint8_t* __restrict u = planes[1] + static_cast<std::ptrdiff_t>(y / 2) * strides[1];
  std::uint8_t* __restrict v = planes[2] + static_cast<std::ptrdiff_t>(y / 2) * strides[2];
  for (int x = 0; x < w / 2; ++x) {
    const std::uint32_t p = a[2 * x], q = a[2 * x + 1], r = b[2 * x], s = b[2 * x + 1];
    // U and V summed at once in their 16-bit halves (each sum below 1024).
    const std::uint32_t sum =
        ((p & 0xFF00u) << 8 | (p & 0xFFu)) + ((q & 0xFF00u) << 8 | (q & 0xFFu)) +
        ((r & 0xFF00u) << 8 | (r & 0xFFu)) + ((s & 0xFF00u) << 8 | (s & 0xFFu)) + 0x00020002u;
    u[x] = static_cast<std::uint8_t>(sum >> 18);
    v[x] = static_cast<std::uint8_t>((sum & 0xFFFFu) >> 2);
  }
}

}  // namespace

std::uint32_t YuvConverter::Colours::of(std::uint32_t rgb) {
  if (rgb == last_rgb_) return last_yuv_;
  const auto it = known_.find(rgb);
  std::uint32_t yuv = 0;
  if (it != known_.end()) {
    yuv = it->second;
  } else {
    yuv = yuv_of(rgb);
    // A screen has at most 256 colours; the bound only keeps a long run of
    // changing palettes from growing the table without end.
    if (known_.size() >= 65536) known_.clear();
    known_.emplace(rgb, yuv);
  }
  last_rgb_ = rgb;
  last_yuv_ = yuv;
  return yuv;
}

std::uint32_t YuvConverter::yuv_of(std::uint32_t rgb) {
  // BT.709, limited range.
  const double r = (rgb >> 16 & 0xFF) / 255.0, g = (rgb >> 8 & 0xFF) / 255.0,
               b = (rgb & 0xFF) / 255.0;
  const double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const auto byte = [](double v) {
    return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0l, 255l));
  };
  return byte(16 + 219 * luma) << 16 | byte(128 + 224 * (b - luma) / 1.8556) << 8 |
         byte(128 + 224 * (r - luma) / 1.5748);
}

void YuvConverter::convert(const Picture& picture, RecordSize size, std::uint8_t* const planes[],
                           const int strides[]) {
  source_.resize(picture.pixels.size());
  for (std::size_t i = 0; i < picture.pixels.size(); ++i)
    source_[i] = colours_.of(picture.pixels[i]);
  // The 4:3 picture in the middle, black bars beside or above it when the
  // size is not 4:3 (as the window shows it). Two rows at a time, so that
  // only two rows of the scaled picture are ever held.
  const Rect r = fit_four_by_three(size.width, size.height);
  const auto w = static_cast<std::size_t>(size.width);
  const std::uint32_t black = yuv_of(0x000000);
  rows_.assign(2 * w, black);
  scaler_.configure(picture.width, picture.height, r.w, r.h);
  for (int y = 0; y + 1 < size.height; y += 2) {
    for (int k = 0; k < 2; ++k) {
      std::uint32_t* row = rows_.data() + static_cast<std::size_t>(k) * w;
      const int in_rect = y + k - r.y;
      if (in_rect >= 0 && in_rect < r.h)
        scaler_.scale_row(source_.data(), in_rect, row + r.x);  // the bars beside stay black
      else
        std::fill(row, row + w, black);
    }
    split_rows(rows_.data(), size.width, y, planes, strides);
  }
}

}  // namespace pc::host
