/*
 * Settles a recording's parameters from plain values: the file name's ending picks the format, the
 * format supplies a size and rate, and a requested size is checked against fixed limits.
 */
#include "platform/host/formats/record_format.h"

#include "platform/host/formats/file_endings.h"

namespace pc::host {

std::optional<RecordFormat> record_format(std::string_view file) {
  const std::optional<std::size_t> ending = ending_of(file, kRecordEndings);
  if (!ending) return std::nullopt;
  // The index becomes the enumerator directly, so index 1 (".mp4") is kMp4; a new format needs the
  // same position in both lists.
  return static_cast<RecordFormat>(*ending);
}

RecordSize default_record_size(RecordFormat format) {
  // 1440 = 720 x 2 and 1080 = 400 x 2.7: text pixels of 2 x 2.7, 256-colour
  // pixels of 4.5 x 5.4 output pixels.
  if (format == RecordFormat::kGif) return {640, 480};
  return {1440, 1080};
}

std::optional<int> default_record_fps(RecordFormat format) {
  if (format == RecordFormat::kGif) return kGifFps;
  return std::nullopt;
}

std::optional<std::string> check_record_size(RecordSize size) {
  constexpr int kMinW = 64, kMinH = 48, kMaxW = 3840, kMaxH = 2880;
  if (size.width < kMinW || size.height < kMinH || size.width > kMaxW || size.height > kMaxH)
    return "from " + std::to_string(kMinW) + "x" + std::to_string(kMinH) + " to " +
           std::to_string(kMaxW) + "x" + std::to_string(kMaxH);
  // Applies to GIFs too, since no format is passed: 641x480 is within range but refused here.
  if (size.width % 2 != 0 || size.height % 2 != 0)
    return "both sides must be even (the video's colour covers 2x2 pixels)";
  return std::nullopt;
}

}  // namespace pc::host
