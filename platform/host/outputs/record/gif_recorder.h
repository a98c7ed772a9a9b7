// A run as an animated GIF through giflib.
//
// In:  the display's pictures with their emulated times (recorder.h).
// Out: a looping GIF89a of one size, every colour one that was on the screen.
// Why these steps:
//   - Pictures are scaled by whole pixels (nearest_scaler.h) and never
//     dithered, so each frame holds exactly the screen's colours: at most 16
//     in text mode and 256 in the 256-colour mode, which a GIF table holds.
//   - The first frame's colours are the global table. A frame with a colour
//     not in it (a palette fade, a mode change) brings a local table of just
//     the colours it stores.
//   - Each frame stores only the rectangle that changed since the last; an
//     unchanged pixel in it whose colour is not in the frame's table is
//     stored as the transparent entry, which leaves the pixel below.
//   - Delays are in hundredths of a second. Browsers show a delay under 2 as
//     10, so a picture that would show for less than 2 is merged into the
//     next (the later picture wins). Each frame ends at its next picture's
//     time rounded to the hundredth, so rounding never adds up and the GIF
//     lasts as long as the run, within 5 ms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/formats/output_file.h"
#include "platform/host/outputs/record/nearest_scaler.h"
#include "platform/host/outputs/record/recorder.h"

struct GifFileType;

namespace pc::host {

class GifRecorder final : public Recorder {
 public:
  // The shortest delay browsers show as asked, in hundredths of a second.
  static constexpr int kMinDelayCs = 2;
  static constexpr int kMaxDelayCs = 0xFFFF;

  ~GifRecorder() override;

  bool open(const std::string& path, RecordSize size, FramePeriod period,
            std::string& error) override;
  void frame(const Picture& picture, Micros at_us) override;
  void audio(const std::vector<ToneChange>&, Micros) override {}
  bool close(Micros end_us, std::string& error) override;

 private:
  std::int64_t centiseconds(Micros at_us) const;
  void write_pending(std::int64_t delay_cs);
  void write_frame(int delay_cs);
  void fail(const std::string& what);
  static int write_bytes(GifFileType* gif, const unsigned char* bytes, int count);

  GifFileType* gif_ = nullptr;
  OutputFile file_;  // whole once closed, or not at all
  std::string path_;
  std::string error_;
  int write_errno_ = 0;  // the system's reason of the write that failed, if one did
  RecordSize size_;
  NearestScaler scaler_;

  Picture last_source_;                 // the last picture given, to skip repeats
  std::vector<std::uint32_t> pending_;  // the scaled picture not yet written
  bool has_pending_ = false;
  std::int64_t pending_start_cs_ = 0;  // when it begins to show, from the first frame
  Micros origin_us_ = 0;               // the first frame's time

  std::vector<std::uint32_t> canvas_;  // what the GIF shows after the frames written
  bool first_written_ = false;
  std::vector<std::uint32_t> global_colours_;
  bool global_has_transparent_ = false;
  std::vector<std::uint8_t> line_;
};

}  // namespace pc::host
