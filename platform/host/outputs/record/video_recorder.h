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
//      stream (yuv_converter.h; on several threads, convert_pool.h). 4:2:0 is what every player,
//      browser and video site takes (4:4:4 H.264 and VP9 profile 1 play in few of them); at the
//      default size each VGA pixel is at least two output pixels across and down, so the
//      half-resolution colour stays on its pixel;
//   3. encoded with its presentation time, in ticks of 1/1007000 s (a
//      refresh is 14368 of them) or of 1/N s for a chosen rate, which the MP4
//      keeps exactly and the WebM to the millisecond its format counts in. A
//      picture equal to the last is not converted again.
// Memory: a fixed few frames to convert into, the next picture waiting for
// one (and the run, through recorder_thread.h, for it), libx264 on as many
// threads as the frames it holds for each allow, libvpx with no pictures held
// ahead on four (video_recorder.cpp).
// Sound: the speaker synthesized at 48 kHz mono (speaker_synth.h) from the
// first frame's time on, sample n at n / 48000 s after it, so sound and
// picture share one clock. The streams are fixed when the header is written,
// before the run shows whether the speaker sounds, so the sound is encoded
// all along; a recording whose sound is silence throughout is copied at the
// end into a file of its video stream alone (packets as they are), which
// takes the name instead. Written in place (a pipe, a device), it keeps the
// silent track, as a written file cannot be read back there.
#pragma once

#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/formats/output_file.h"
#include "platform/host/outputs/record/convert_pool.h"
#include "platform/host/outputs/record/huge_pages_off.h"
#include "platform/host/outputs/record/recorder.h"
#include "platform/host/sound/speaker_synth.h"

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
  AVFrame* writable_frame();
  // Sends the converted pending frames whose durations are known; with
  // `all`, every one, the last lasting until `end_pts`.
  void send_pending(bool all, std::int64_t end_pts = 0);
  // Sends the oldest pending frame once converted (the last lasting until
  // `end_pts`).
  void send_front(std::int64_t end_pts);
  void send_audio_frames(bool flush);
  void drain(AVCodecContext* codec, AVStream* stream);
  // The finished temporary copied without its sound into a second
  // temporary, which takes the name.
  bool commit_video_only(std::string& error);
  void fail(const std::string& what, int av_error);
  void release();

  RecordFormat format_;
  OutputFile file_;  // whole once closed, or not at all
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
  std::unique_ptr<HugePagesOff> huge_pages_off_;  // while the encoders are open

  // Pictures: each new one converted on the pool into a frame of pool_,
  // then sent to the encoder in order once converted and once the next
  // frame's time (its duration) is known. The pool has a fixed number of
  // frames; when all are in use the next picture waits for the oldest.
  struct Pending {
    std::int64_t pts = 0;
    AVFrame* frame = nullptr;
    std::shared_future<void> converted;
  };
  std::unique_ptr<ConvertPool> converters_;
  int convert_threads_ = 1;
  std::vector<AVFrame*> pool_;  // frames to convert into, each freed at the end
  std::size_t max_frames_ = 3;  // the pool's size, once made
  std::deque<Pending> pending_;
  AVFrame* last_frame_ = nullptr;  // the latest picture's frame, for repeats
  Picture last_source_;
  Micros origin_us_ = 0;  // the first frame's time
  bool started_ = false;
  std::map<std::int64_t, std::int64_t> durations_;  // by pts, of frames sent

  // Sound.
  SpeakerSynth synth_;
  std::uint64_t first_sample_ = 0;  // the synth's sample at the first frame
  std::vector<float> samples_;      // rendered, not yet encoded
  std::vector<float> scratch_;
  std::int64_t audio_pts_ = 0;
  bool sounded_ = false;  // a sample not silent was rendered
  AVFrame* audio_frame_ = nullptr;
};

}  // namespace pc::host
