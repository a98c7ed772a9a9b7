// The picture pipeline's two scaling steps done on the CPU, in one pass, for
// renderers without a graphics card behind them (SDL's software renderer, a
// software OpenGL such as the one under Xvfb).
//
// In:  0xRRGGBB pixels of src_w x src_h.
// Out: 0xRRGGBB pixels of dst_w x dst_h (the 4:3 rectangle).
// The result is what the texture pipeline of frame_presenter.h gives: the
// picture enlarged by whole factors with nearest pixels (prescale_for), then
// sampled linearly at each output pixel's centre. Each output pixel therefore
// mixes at most two source pixels across and two down, with weights fixed by
// the sizes alone; they are worked out once per size, so a frame costs a
// weighted mix of two rows per output row, or a plain copy where a row falls
// inside one source row.
#pragma once

#include <cstdint>
#include <vector>

namespace pc::host {

class SharpScaler {
 public:
  // Sets the sizes; cheap when they are unchanged.
  void configure(int src_w, int src_h, int dst_w, int dst_h);
  // `dst_pitch` in pixels.
  void scale(const std::uint32_t* src, std::uint32_t* dst, int dst_pitch);

 private:
  // Output = src[a] * (256 - w) + src[b] * w, w in 0..256.
  struct Tap {
    int a = 0, b = 0;
    std::uint32_t w = 0;
  };
  static std::vector<Tap> taps(int src, int factor, int dst);

  int src_w_ = 0, src_h_ = 0, dst_w_ = 0, dst_h_ = 0;
  std::vector<Tap> cols_, rows_;
  std::vector<std::uint32_t> wide_rows_;  // each source row scaled across: src_h x dst_w
};

}  // namespace pc::host
