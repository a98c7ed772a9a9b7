// The picture pipeline's two scaling steps done on the CPU, in one pass, for
// renderers without a graphics card behind them (SDL's software renderer, a
// software OpenGL such as the one under Xvfb).
//
// In:  0xRRGGBB pixels (top byte 0) of src_w x src_h.
// Out: 0xRRGGBB pixels of dst_w x dst_h (the 4:3 rectangle), and with
//      scale_changes the bands of output rows that it wrote.
// The result is what the texture pipeline of frame_presenter.h gives: the
// picture enlarged by whole factors with nearest pixels (prescale_for), then
// sampled linearly at each output pixel's centre. Each output pixel therefore
// mixes at most two source pixels across and two down, with weights fixed by
// the sizes alone; they are worked out once per size. A frame is done in two
// steps: each source row scaled across into a wide row (a whole factor of
// 1-4 by SIMD shuffles, any other size by a weighted mix of two pixels), then
// each output row a plain copy of one wide row, or a weighted mix of two.
// scale_changes keeps the source it scaled last and redoes only the rows that
// depend on source rows that differ, so an animation that moves in part of
// the picture costs that part. Mixes are exact in integers, the same on the
// SSE2 path and the portable one: (p * (256 - w) + q * w) >> 8 per channel.
#pragma once

#include <cstdint>
#include <vector>

namespace pc::host {

class SharpScaler {
 public:
  // Output rows y .. y + h - 1.
  struct Band {
    int y = 0, h = 0;
    friend bool operator==(const Band&, const Band&) = default;
  };

  // Sets the sizes; cheap when they are unchanged. New sizes forget the
  // source last scaled.
  void configure(int src_w, int src_h, int dst_w, int dst_h);
  // Scales the whole picture. `dst_pitch` in pixels.
  void scale(const std::uint32_t* src, std::uint32_t* dst, int dst_pitch);
  // Scales only the output rows whose source rows changed since the last
  // scale or scale_changes into the same `dst`, which must still hold what
  // they wrote (every row after configure or forget). Returns the bands
  // written, top to bottom; none when nothing changed.
  const std::vector<Band>& scale_changes(const std::uint32_t* src, std::uint32_t* dst,
                                         int dst_pitch);
  // The destination was overwritten: the next scale_changes writes it whole.
  void forget() { have_last_ = false; }
  // Output row `y` alone (dst_w pixels), for a destination made row by row
  // and not kept: the one or two source rows it mixes are scaled across into
  // a cache of two rows, so that rows taken top to bottom scale each source
  // row across once. A pass over a picture begins at row 0.
  void scale_row(const std::uint32_t* src, int y, std::uint32_t* out);

 private:
  // Output = src[a] * (256 - w) + src[b] * w, w in 0..255 (0: src[a] alone).
  struct Tap {
    int a = 0, b = 0;
    std::uint32_t w = 0;
  };
  static std::vector<Tap> taps(int src, int factor, int dst);
  void scale_across(const std::uint32_t* in, std::uint32_t* out) const;
  void scale_down(int y, std::uint32_t* out) const;

  int src_w_ = 0, src_h_ = 0, dst_w_ = 0, dst_h_ = 0;
  std::vector<Tap> cols_, rows_;
  std::vector<std::uint16_t> col_weights_;  // cols_[x].w four times a pixel, for 16-bit lanes
  int whole_factor_ = 0;                    // cols_ repeat each pixel this often (1-4); else 0
  std::vector<std::uint32_t> wide_rows_;    // each source row scaled across: src_h x dst_w
  std::vector<std::uint32_t> last_src_;     // the source last scaled
  bool have_last_ = false;
  std::vector<std::uint8_t> src_changed_;  // a flag per source row
  // scale_row's two source rows scaled across, and which rows they are (-1:
  // none). A row is looked for in either, and the one not needed replaced.
  std::vector<std::uint32_t> row_cache_[2];
  int row_cache_of_[2] = {-1, -1};
  std::vector<Band> bands_;
};

}  // namespace pc::host
