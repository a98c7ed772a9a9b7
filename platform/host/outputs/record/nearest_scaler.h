// The picture scaled by repeating and dropping whole pixels, for recordings
// that must hold only the colours on the screen (the GIF).
//
// In:  0xRRGGBB pixels of src_w x src_h.
// Out: 0xRRGGBB pixels of dst_w x dst_h.
// Output pixel i takes source pixel floor(i * src / dst): the source pixel
// under the output pixel's left (top) edge. For the 720-dot text picture at
// 640 across this drops exactly the ninth dot of every cell, the column the
// card adds beside the 8-dot glyph, so no glyph loses a stroke.
#pragma once

#include <cstdint>
#include <vector>

namespace pc::host {

class NearestScaler {
 public:
  // Sets the sizes; cheap when they are unchanged.
  void configure(int src_w, int src_h, int dst_w, int dst_h);
  // `dst` holds dst_h rows of dst_w pixels, `dst_pitch` pixels apart (dst_w
  // when 0).
  void scale(const std::uint32_t* src, std::uint32_t* dst, int dst_pitch = 0) const;

 private:
  int src_w_ = 0, src_h_ = 0, dst_w_ = 0, dst_h_ = 0;
  std::vector<int> cols_, rows_;  // the source column (row) of each output one
};

}  // namespace pc::host
