// A run as a video with sound through libavcodec and libavformat: H.264 and
// AAC in MP4, or VP9 and Opus in WebM.
//
// In:  the display's pictures with their emulated times and the speaker's
//      tone history (recorder.h).
// Out: a video file of one size whose frames and sound keep emulated time.
// Pipeline, a frame:
//   1. the picture is scaled to the recording's 4:3 size as the window shows
//      it (sharp_scaler.h: whole-pixel blocks, edges softened by less than an
//      output pixel), and
//   2. in 4:2:0 YUV with BT.709 colours in limited range, tagged so in the
//      stream (each of the screen's colours converted once, then scaled as Y,
//      U and V, the colour planes averaged over 2x2 pixels). 4:2:0 is what every player, browser
//      and video site takes (4:4:4 H.264 and VP9 profile 1 play in few of them); at the default
//      size each VGA pixel is at least two output pixels across and down, so the half-resolution
//      colour stays on its pixel;
//   3. encoded with its presentation time: frame k at k periods after the
//      first, in a time base of one period (the refresh, 14368/1007000 s, or
//      1/N s), which the MP4 keeps exactly and the WebM to the millisecond
//      its format counts in. A picture equal to the last is not converted
//      again. Each frame lasts until the next one's time, the last one until
//      the end of the run.
// Sound: the speaker synthesized at 48 kHz mono (speaker_synth.h) from the
// first frame's time on, sample n at n / 48000 s after it, so sound and
// picture share one clock.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/host/record/recorder.h"
#include "platform/host/sharp_scaler.h"
#include "platform/host/speaker_synth.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;

namespace pc::host {

class VideoRecorder final : public Recorder {
 public:
  // kMp4 or kWebm.
  explicit VideoRecorder(RecordFormat format) : format_(format) {}
  ~VideoRecorder() override;

  bool open(const std::string& path, RecordSize size, FramePeriod period,
            std::string& error) override;
  void frame(const Picture& picture, Micros at_us) override;
  void audio(const std::vector<ToneChange>& history, Micros until_us) override;
  bool close(Micros end_us, std::string& error) override;

 private:
  bool open_video(std::string& error);
  bool open_audio(std::string& error);
  std::int64_t pts_of(Micros at_us) const;
  void convert(const Picture& picture);
  void submit_held(std::int64_t duration);
  void send_audio_frames(bool flush);
  void drain(AVCodecContext* codec, AVStream* stream);
  void fail(const std::string& what, int av_error);
  void release();

  RecordFormat format_;
  std::string path_;
  std::string error_;
  RecordSize size_;
  FramePeriod period_;

  AVFormatContext* out_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* sound_ = nullptr;
  AVStream* video_stream_ = nullptr;
  AVStream* sound_stream_ = nullptr;
  AVPacket* packet_ = nullptr;
  bool header_written_ = false;

  // Pictures.
  SharpScaler scaler_;
  // 0xRRGGBB -> packed 0x00YYUUVV, remembered for the few colours a screen has.
  class YuvCache {
   public:
    std::uint32_t of(std::uint32_t rgb);

   private:
    std::unordered_map<std::uint32_t, std::uint32_t> known_;
    std::uint32_t last_rgb_ = 0xFFFFFFFFu, last_yuv_ = 0;
  };
  YuvCache yuv_;
  std::vector<std::uint32_t> yuv_source_;  // the picture as packed YUV
  std::vector<std::uint32_t> scaled_;      // the same at the recording's size
  Picture last_source_;
  AVFrame* held_ = nullptr;  // converted, waiting for the next frame's time
  bool has_held_ = false;
  std::int64_t held_pts_ = 0;
  Micros origin_us_ = 0;  // the first frame's time
  bool started_ = false;
  std::map<std::int64_t, std::int64_t> durations_;  // by pts, of frames sent

  // Sound.
  SpeakerSynth synth_;
  std::uint64_t first_sample_ = 0;  // the synth's sample at the first frame
  std::vector<float> samples_;      // rendered, not yet encoded
  std::vector<float> scratch_;
  std::int64_t audio_pts_ = 0;
  AVFrame* audio_frame_ = nullptr;
};

}  // namespace pc::host
