// What a recording is, before any recorder exists: its format by the file's
// ending, its picture size and its frame period. The launcher's options check
// these; the recorders (record/recorder.h) use them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc::host {

// In the order of kRecordEndings.
enum class RecordFormat { kGif, kMp4, kWebm };
inline constexpr std::string_view kRecordEndings[] = {".gif", ".mp4", ".webm"};

// The format of a recording file by its ending; nullopt for any other name.
std::optional<RecordFormat> record_format(std::string_view file);

struct RecordSize {
  int width = 0, height = 0;
  friend bool operator==(const RecordSize&, const RecordSize&) = default;
};

// The size a format records at when none is asked for: 4:3, and large enough
// that every pixel of both modes is at least two output pixels across and
// down for the videos (so that the half-resolution colour of their 4:2:0
// pictures stays on its pixel); for the GIF, whose pixels are scaled by
// repeating them, VGA's own 640x480, which keeps the files small.
RecordSize default_record_size(RecordFormat format);

// The frame rate a format records at when none is asked for: every refresh
// for the videos (nullopt), and for the GIF kGifFps, which keeps wave's whole
// run, whose moving pictures change most of the screen at every refresh,
// under 10 MB (README, Recordings).
inline constexpr int kGifFps = 12;
std::optional<int> default_record_fps(RecordFormat format);

// The limits of --record-size: both sides even (the videos' 4:2:0 colour
// covers 2x2 pixels), from 64x48 to 3840x2880. nullopt when `size` is
// allowed, else a message saying why not.
std::optional<std::string> check_record_size(RecordSize size);

// The time between frames, in seconds, as a fraction: the VGA refresh
// (14368/1007000 s, 70.086 Hz) or 1/N for a chosen rate.
struct FramePeriod {
  std::int64_t num = 14368, den = 1007000;
};

}  // namespace pc::host
