/*
 * Turns a pair of sizes into one table of source columns and one of source rows, then copies
 * pixels through them. configure() must come before scale(), which relies on the sizes and tables
 * it left and reads the source as rows packed src_w apart.
 */
#include "platform/host/outputs/record/nearest_scaler.h"

#include <cstring>

namespace pc::host {
namespace {

// From 720 to 640, output 7 takes 7 * 720 / 640 = 7 and output 8 takes 9, so source 8 is dropped.
std::vector<int> source_of(int src, int dst) {
  std::vector<int> out(static_cast<std::size_t>(dst));
  for (int i = 0; i < dst; ++i)
    out[static_cast<std::size_t>(i)] = static_cast<int>(static_cast<std::int64_t>(i) * src / dst);
  return out;
}

}  // namespace

void NearestScaler::configure(int src_w, int src_h, int dst_w, int dst_h) {
  if (src_w == src_w_ && src_h == src_h_ && dst_w == dst_w_ && dst_h == dst_h_) return;
  src_w_ = src_w, src_h_ = src_h, dst_w_ = dst_w, dst_h_ = dst_h;
  cols_ = source_of(src_w, dst_w);
  rows_ = source_of(src_h, dst_h);
}

void NearestScaler::scale(const std::uint32_t* src, std::uint32_t* dst, int dst_pitch) const {
  const auto w = static_cast<std::size_t>(dst_w_);
  const auto pitch = dst_pitch > 0 ? static_cast<std::size_t>(dst_pitch) : w;
  for (int y = 0; y < dst_h_; ++y) {
    std::uint32_t* out = dst + static_cast<std::size_t>(y) * pitch;
    const int sy = rows_[static_cast<std::size_t>(y)];
    // A repeated source row is the output row above it again.
    if (y > 0 && sy == rows_[static_cast<std::size_t>(y) - 1]) {
      std::memcpy(out, out - pitch, w * sizeof(std::uint32_t));
      continue;
    }
    const std::uint32_t* in = src + static_cast<std::size_t>(sy) * static_cast<std::size_t>(src_w_);
    for (std::size_t x = 0; x < w; ++x) out[x] = in[cols_[x]];
  }
}

}  // namespace pc::host
