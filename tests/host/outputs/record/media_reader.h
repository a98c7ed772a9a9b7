// The recordings read back for the tests: a video's frames and sound
// through libavformat and libavcodec, a GIF's frames through giflib, each
// picture as the 0xRRGGBB pixels the display gave.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"

namespace record_test {

struct VideoInfo {
  std::string codec;  // "h264", "vp9"
  std::string pix_fmt;
  int width = 0, height = 0;
  std::vector<pc::Micros> frame_us;  // each frame's presentation time, in order
  pc::Micros end_us = 0;             // the last frame's time plus its duration
  std::string audio_codec;           // "aac", "opus"; empty when none
};

// The frames shown at each of `at_us` (the last frame at or before each time,
// decoded to RGB with the stream's BT.709 limited-range colours), and `info`.
// Empty with `error` set when the file cannot be read.
std::vector<pc::Picture> read_video(const std::string& path, const std::vector<pc::Micros>& at_us,
                                    VideoInfo& info, std::string& error);

// The sound as 48 kHz mono samples, sample 0 at time 0 of the file.
std::vector<float> read_audio(const std::string& path, std::string& error);

struct GifFrame {
  pc::Micros start_us = 0;  // from the sum of the delays before it
  int delay_cs = 0;
  bool local_table = false;
  int x = 0, y = 0, w = 0, h = 0;  // the rectangle it stores
  int transparent_pixels = 0;      // of them, stored as the transparent entry
  pc::Picture canvas;              // the whole picture once it is drawn
};

// Every frame of a GIF composed as a browser does (no disposal, the
// transparent entry leaving the pixel below).
std::vector<GifFrame> read_gif(const std::string& path, std::string& error);

// The colour difference of two pictures of one size, in dB (RGB, 8 bits).
double psnr(const pc::Picture& a, const pc::Picture& b);

// An RGB PNG (a --shot) as a Picture.
pc::Picture read_png(const std::string& path);

}  // namespace record_test
