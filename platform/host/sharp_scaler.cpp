/*
 * Scales a picture to its output size in two passes that share weight tables built beforehand.
 * configure() must run first: it works out, for each output column and row, the two source
 * positions to mix and their weight. scale() then stretches each source row across into wide_rows_
 * and mixes pairs of those rows down into the output.
 */
#include "platform/host/sharp_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/host/picture_geometry.h"

namespace pc::host {
namespace {

// Red and blue share one multiply: at most 0xFF00FF * 256, which still fits 32 bits. The masks
// drop the fractions, so results round down, and the top byte comes out 0.
inline std::uint32_t mix(std::uint32_t p, std::uint32_t q, std::uint32_t w) {
  const std::uint32_t v = 256 - w;
  const std::uint32_t rb = ((p & 0xFF00FFu) * v + (q & 0xFF00FFu) * w) >> 8;
  const std::uint32_t g = ((p & 0x00FF00u) * v + (q & 0x00FF00u) * w) >> 8;
  return (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

}  // namespace

// For src 2, factor 2, dst 3, output pixel 1 has u = 1.5, between enlarged pixels 1 and 2, giving
// a = 0, b = 1, w = 128.
std::vector<SharpScaler::Tap> SharpScaler::taps(int src, int factor, int dst) {
  // Linear sampling of the enlarged line (src * factor pixels) at the centre
  // of each of the dst output pixels, as a texture unit samples it.
  std::vector<Tap> out(static_cast<std::size_t>(dst));
  const int big = src * factor;
  for (int i = 0; i < dst; ++i) {
    double u = (i + 0.5) * big / dst - 0.5;
    u = std::clamp(u, 0.0, static_cast<double>(big - 1));
    const int k = static_cast<int>(std::floor(u));
    const int k1 = std::min(k + 1, big - 1);
    Tap t;
    t.a = k / factor;
    t.b = k1 / factor;
    t.w = t.a == t.b ? 0 : static_cast<std::uint32_t>(std::lround((u - k) * 256));
    if (t.w == 0) t.b = t.a;
    // A fraction just under 1 can round to 256; taking b alone lets scale() use its plain copy.
    if (t.w == 256) t.a = t.b, t.w = 0;
    out[static_cast<std::size_t>(i)] = t;
  }
  return out;
}

void SharpScaler::configure(int src_w, int src_h, int dst_w, int dst_h) {
  if (src_w == src_w_ && src_h == src_h_ && dst_w == dst_w_ && dst_h == dst_h_) return;
  src_w_ = src_w, src_h_ = src_h, dst_w_ = dst_w, dst_h_ = dst_h;
  if (src_w <= 0 || src_h <= 0 || dst_w <= 0 || dst_h <= 0) {
    // Empty tables make scale() return without drawing.
    cols_.clear(), rows_.clear();
    return;
  }
  // On the CPU no texture size limits the factors.
  const Prescale s = prescale_for(src_w, src_h, Rect{0, 0, dst_w, dst_h}, 1 << 15, 1 << 15);
  cols_ = taps(src_w, s.x, dst_w);
  rows_ = taps(src_h, s.y, dst_h);
  wide_rows_.assign(static_cast<std::size_t>(src_h) * static_cast<std::size_t>(dst_w), 0);
}

void SharpScaler::scale(const std::uint32_t* src, std::uint32_t* dst, int dst_pitch) {
  if (cols_.empty() || rows_.empty()) return;
  const auto w = static_cast<std::size_t>(dst_w_);
  // Stretching across first means a source row used by several output rows is stretched only once.
  for (int y = 0; y < src_h_; ++y) {
    const std::uint32_t* in = src + static_cast<std::size_t>(y) * static_cast<std::size_t>(src_w_);
    std::uint32_t* out = wide_rows_.data() + static_cast<std::size_t>(y) * w;
    for (std::size_t x = 0; x < w; ++x) {
      const Tap& t = cols_[x];
      out[x] = t.w == 0 ? in[t.a] : mix(in[t.a], in[t.b], t.w);
    }
  }
  for (int y = 0; y < dst_h_; ++y) {
    const Tap& t = rows_[static_cast<std::size_t>(y)];
    const std::uint32_t* a = wide_rows_.data() + static_cast<std::size_t>(t.a) * w;
    std::uint32_t* out = dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(dst_pitch);
    if (t.w == 0) {
      std::memcpy(out, a, w * sizeof(std::uint32_t));
      continue;
    }
    const std::uint32_t* b = wide_rows_.data() + static_cast<std::size_t>(t.b) * w;
    for (std::size_t x = 0; x < w; ++x) out[x] = mix(a[x], b[x], t.w);
  }
}

}  // namespace pc::host
