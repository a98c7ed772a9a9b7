// A picture as the video encoders take it: the recording's size, 4:2:0 YUV.
//
// In:  a scan-out picture (0xRRGGBB, 720x400 or 320x200).
// Out: Y, U and V planes of the recording's size, BT.709 colours in limited
//      range (Y 16-235, U and V 16-240).
// Steps: each of the screen's few colours is converted once (and kept); the
// picture, as packed 0x00YYUUVV, goes through the window's sharp scaler
// (sharp_scaler.h), which mixes Y, U and V as it would mix R, G and B (the
// conversion is linear, so this is the window's picture converted, to within
// rounding), two output rows at a time; Y is kept as it is and U and V are
// the means of 2x2 blocks (the colour sample at each block's centre).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/display.h"
#include "platform/host/formats/record_format.h"
#include "platform/host/picture/sharp_scaler.h"

namespace pc::host {

class YuvConverter {
 public:
  // `planes` and `strides`: Y, U, V as libavutil lays out a 4:2:0 frame.
  void convert(const Picture& picture, RecordSize size, std::uint8_t* const planes[],
               const int strides[]);

  // 0xRRGGBB as packed 0x00YYUUVV.
  static std::uint32_t yuv_of(std::uint32_t rgb);

 private:
  // The colours met so far, with the last one looked up kept aside.
  class Colours {
   public:
    std::uint32_t of(std::uint32_t rgb);

   private:
    std::unordered_map<std::uint32_t, std::uint32_t> known_;
    std::uint32_t last_rgb_ = 0xFFFFFFFFu, last_yuv_ = 0;
  };

  Colours colours_;
  SharpScaler scaler_;
  std::vector<std::uint32_t> source_;  // the picture as packed YUV
  std::vector<std::uint32_t> rows_;    // two rows of it at the recording's size
};

}  // namespace pc::host
