#include "platform/host/outputs/record/video_recorder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace pc::host {
namespace {

std::string av_message(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The encoders' settings, chosen for pictures of flat colours with hard edges
// that must stay sharp, encoded several times faster than real time.
//   H.264: libx264's "superfast" preset at constant quality 20, High profile,
//   no B-frames: text and pixel art come out well above 50 dB against the
//   window's picture. The slower presets make files half the size but no
//   longer keep five times real time at 1440x1080 and 70 frames a second; B-
//   frames cost a third more time here and save nothing on these pictures.
//   VP9: libvpx's real-time mode at its fastest speed, rows and tiles coded
//   in parallel, constant quality 32, no look-ahead (libvpx holds 25 input
//   pictures by default, 84 MB at 1440x1080, and the real-time mode makes
//   the same stream without them).
struct Settings {
  const char* video_codec;
  const char* audio_codec;
  std::int64_t audio_bit_rate;
};

Settings settings_for(RecordFormat format) {
  if (format == RecordFormat::kWebm) return {"libvpx-vp9", "libopus", 96000};
  return {"libx264", "aac", 128000};
}

// libx264's threads. It encodes several frames at once, one a thread, and
// holds for each about two input pictures and a reference picture with its
// half-pixel planes: some 11 bytes a pixel, 17 MB a thread at 1440x1080 and
// 120 MB at 3840x2880 (its own choice, one and a half threads a core, took
// 500 MB and 2.6 GB). So as many frame threads as kX264Budget holds, up to
// one a core; where that is fewer than three, one frame at a time cut in
// slices, one a thread, which holds no more than a single frame thread and
// at large sizes goes twice as fast.
constexpr std::size_t kX264BytesPerPixel = 11;
constexpr std::size_t kX264Budget = 90u << 20;
constexpr int kMinFrameThreads = 3;
constexpr int kSliceThreads = 8;
// libvpx's threads: each holds some 6 MB at 1440x1080 and 8 MB at
// 3840x2880, and four tiles a row (tile-columns 2) give four of them all
// the work there is; more go no faster.
constexpr unsigned kVpxThreads = 4;

struct X264Threads {
  int count = 1;
  bool sliced = false;
};

X264Threads x264_threads(RecordSize size) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const std::size_t per_thread = kX264BytesPerPixel * static_cast<std::size_t>(size.width) *
                                 static_cast<std::size_t>(size.height);
  const int frames = std::min(cores, static_cast<int>(kX264Budget / per_thread));
  if (frames >= kMinFrameThreads || frames >= cores) return {std::max(frames, 1), false};
  return {std::min(cores, kSliceThreads), true};
}

// The MP4's layout. A file gets its index at the front ("+faststart", the
// data moved back once it is known), so that a browser plays it while it
// loads. A pipe cannot be gone back over: there the MP4 is fragmented, an
// empty index first and then a fragment at each key frame, each with its own.
const char* mp4_flags(bool seekable) {
  return seekable ? "+faststart" : "+frag_keyframe+empty_moov+delay_moov+default_base_moof";
}

}  // namespace

VideoRecorder::~VideoRecorder() { release(); }

void VideoRecorder::release() {
  if (out_) {
    if (out_->pb) avio_closep(&out_->pb);
    avformat_free_context(out_);
    out_ = nullptr;
  }
  avcodec_free_context(&video_);
  avcodec_free_context(&sound_);
  av_packet_free(&packet_);
  for (Pending& p : pending_)
    if (p.converted.valid()) p.converted.wait();
  pending_.clear();
  converters_.reset();
  for (AVFrame*& frame : pool_) av_frame_free(&frame);
  pool_.clear();
  last_frame_ = nullptr;
  av_frame_free(&audio_frame_);
  file_.discard();  // when not committed: the temporary goes
  huge_pages_off_.reset();
}

void VideoRecorder::fail(const std::string& what, int av_error) {
  if (!error_.empty()) return;
  error_ = "cannot write " + path_ + " (" + what + ")";
  if (av_error < 0) error_ += ": " + av_message(av_error);
  // The file will not be whole: its temporary goes now, so that the space
  // it took is there for the run's other files. (A pipe or a device keeps
  // what it was given.)
  if (!file_.in_place()) {
    if (out_ && out_->pb) avio_closep(&out_->pb);
    file_.discard();
  }
}

bool VideoRecorder::open(const std::string& path, RecordSize size, FramePeriod period,
                         std::string& error) {
  path_ = path;
  size_ = size;
  period_ = period;
  // The libraries' notes (the encoder's settings and statistics) stay off
  // the terminal; errors come back as messages.
  av_log_set_level(AV_LOG_ERROR);
  // Into a temporary beside the file (output_file.h), which the muxer opens
  // by its name, as it opens it again to move the MP4's index first.
  if (!file_.open(path, error)) return false;
  const bool seekable = !file_.in_place() || ::lseek(file_.fd(), 0, SEEK_CUR) >= 0;
  huge_pages_off_ = std::make_unique<HugePagesOff>();
  const char* container = format_ == RecordFormat::kWebm ? "webm" : "mp4";
  int code =
      avformat_alloc_output_context2(&out_, nullptr, container, file_.writing_path().c_str());
  if (code < 0 || !out_) {
    error = "cannot write " + path + ": " + av_message(code);
    release();
    return false;
  }
  packet_ = av_packet_alloc();
  if (!open_video(error) || !open_audio(error)) {
    release();
    return false;
  }
  code = avio_open(&out_->pb, file_.writing_path().c_str(), AVIO_FLAG_WRITE);
  if (code < 0) {
    error = "cannot write " + path + ": " + av_message(code);
    release();
    return false;
  }
  AVDictionary* options = nullptr;
  if (format_ == RecordFormat::kMp4) av_dict_set(&options, "movflags", mp4_flags(seekable), 0);
  code = avformat_write_header(out_, &options);
  av_dict_free(&options);
  if (code < 0) {
    error = "cannot write " + path + " (the header): " + av_message(code);
    release();
    return false;
  }
  header_written_ = true;
  // Two threads where there are eight cores or more (the encoder's own
  // threads want the rest), each with a frame to convert into, and two more
  // frames: the latest picture's (for repeats) and one converted, to send.
  convert_threads_ = static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 4, 1u, 2u));
  max_frames_ = static_cast<std::size_t>(convert_threads_) + 2;
  converters_ = std::make_unique<ConvertPool>(convert_threads_, size);
  return true;
}

bool VideoRecorder::open_video(std::string& error) {
  const Settings s = settings_for(format_);
  const AVCodec* codec = avcodec_find_encoder_by_name(s.video_codec);
  if (!codec) {
    error = std::string("cannot record video: this libavcodec has no ") + s.video_codec;
    return false;
  }
  video_ = avcodec_alloc_context3(codec);
  video_->width = size_.width;
  video_->height = size_.height;
  video_->pix_fmt = AV_PIX_FMT_YUV420P;
  video_->sample_aspect_ratio = AVRational{1, 1};
  // Ticks of 1/den s: a period is `num` of them (14368 of 1/1007000 s for
  // the refresh, 1 of 1/N s for a chosen rate), and the end, which falls
  // between refreshes, is kept to the microsecond.
  video_->time_base = AVRational{1, static_cast<int>(period_.den)};
  video_->framerate = AVRational{static_cast<int>(period_.den), static_cast<int>(period_.num)};
  video_->color_range = AVCOL_RANGE_MPEG;
  video_->colorspace = AVCOL_SPC_BT709;
  video_->color_primaries = AVCOL_PRI_BT709;
  video_->color_trc = AVCOL_TRC_BT709;
  video_->gop_size = 250;
  if (out_->oformat->flags & AVFMT_GLOBALHEADER) video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  if (format_ == RecordFormat::kWebm) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    video_->thread_count = static_cast<int>(std::min(cores, kVpxThreads));
    video_->bit_rate = 0;
    av_dict_set(&options, "deadline", "realtime", 0);
    av_dict_set(&options, "lag-in-frames", "0", 0);
    av_dict_set(&options, "cpu-used", "8", 0);
    av_dict_set(&options, "row-mt", "1", 0);
    av_dict_set(&options, "tile-columns", "2", 0);
    av_dict_set(&options, "crf", "32", 0);
  } else {
    av_dict_set(&options, "preset", "superfast", 0);
    video_->max_b_frames = 0;
    av_dict_set(&options, "crf", "20", 0);
    av_dict_set(&options, "profile", "high", 0);
    const X264Threads threads = x264_threads(size_);
    video_->thread_count = threads.count;
    // Without a thread of its own for the look-ahead libx264 holds one
    // input picture less, and makes the same stream.
    av_dict_set(&options, "x264-params", threads.sliced ? "sliced-threads=1" : "sync-lookahead=0",
                0);
  }
  const int code = avcodec_open2(video_, codec, &options);
  av_dict_free(&options);
  if (code < 0) {
    error = "cannot record video with " + std::string(s.video_codec) + ": " + av_message(code);
    return false;
  }
  video_stream_ = avformat_new_stream(out_, nullptr);
  video_stream_->time_base = video_->time_base;
  video_stream_->avg_frame_rate = video_->framerate;
  avcodec_parameters_from_context(video_stream_->codecpar, video_);
  return true;
}

bool VideoRecorder::open_audio(std::string& error) {
  const Settings s = settings_for(format_);
  const AVCodec* codec = avcodec_find_encoder_by_name(s.audio_codec);
  if (!codec) {
    error = std::string("cannot record sound: this libavcodec has no ") + s.audio_codec;
    return false;
  }
  sound_ = avcodec_alloc_context3(codec);
  // Mono floats: planar or packed are the same bytes for one channel.
  sound_->sample_fmt = AV_SAMPLE_FMT_NONE;
  for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
    if (*f == AV_SAMPLE_FMT_FLT || *f == AV_SAMPLE_FMT_FLTP) {
      sound_->sample_fmt = *f;
      break;
    }
  if (sound_->sample_fmt == AV_SAMPLE_FMT_NONE) {
    error = std::string("cannot record sound: ") + s.audio_codec + " takes no float samples";
    return false;
  }
  sound_->sample_rate = SpeakerSynth::kSampleRate;
  av_channel_layout_default(&sound_->ch_layout, 1);
  sound_->bit_rate = s.audio_bit_rate;
  sound_->time_base = AVRational{1, SpeakerSynth::kSampleRate};
  if (out_->oformat->flags & AVFMT_GLOBALHEADER) sound_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const int code = avcodec_open2(sound_, codec, nullptr);
  if (code < 0) {
    error = "cannot record sound with " + std::string(s.audio_codec) + ": " + av_message(code);
    return false;
  }
  // The encoder's first packet comes the priming samples early. The MP4
  // keeps that with an edit list; Matroska cannot start a stream before 0
  // and would move every stream later instead, so there the sound starts
  // the priming later, and the decoder's skipping of the priming (the
  // stream's codec delay) brings sample 0 back to time 0.
  if (format_ == RecordFormat::kWebm) audio_pts_ = sound_->initial_padding;
  sound_stream_ = avformat_new_stream(out_, nullptr);
  sound_stream_->time_base = sound_->time_base;
  avcodec_parameters_from_context(sound_stream_->codecpar, sound_);
  audio_frame_ = av_frame_alloc();
  return true;
}

std::int64_t VideoRecorder::pts_of(Micros at_us) const {
  // (at - origin) in ticks of 1/den s, to the nearest.
  const __int128 t = static_cast<__int128>(at_us - origin_us_) * period_.den;
  return static_cast<std::int64_t>((2 * t + 1000000) / 2000000);
}

AVFrame* VideoRecorder::writable_frame() {
  // A frame the encoder has let go of is written again: fresh buffers of a
  // few megabytes a frame would cost their page faults each time.
  const auto is_free = [this](AVFrame* frame) {
    return frame != last_frame_ && av_frame_is_writable(frame) &&
           std::none_of(pending_.begin(), pending_.end(),
                        [frame](const Pending& p) { return p.frame == frame; });
  };
  for (;;) {
    for (AVFrame* frame : pool_)
      if (is_free(frame)) return frame;
    // All in use: the oldest goes to the encoder once converted, which frees
    // its frame (libx264 and libvpx copy what they keep). Only when none can
    // go (the latest alone is pending) is another frame made.
    if (pool_.size() < max_frames_ || pending_.size() < 2) break;
    send_front(0);
    if (!error_.empty()) return nullptr;
  }
  AVFrame* frame = av_frame_alloc();
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = size_.width;
  frame->height = size_.height;
  frame->color_range = AVCOL_RANGE_MPEG;
  frame->colorspace = AVCOL_SPC_BT709;
  frame->color_primaries = AVCOL_PRI_BT709;
  frame->color_trc = AVCOL_TRC_BT709;
  frame->chroma_location = AVCHROMA_LOC_CENTER;
  const int code = av_frame_get_buffer(frame, 0);
  if (code < 0) {
    av_frame_free(&frame);
    fail("a frame", code);
    return nullptr;
  }
  pool_.push_back(frame);
  return frame;
}

void VideoRecorder::frame(const Picture& picture, Micros at_us) {
  if (!header_written_ || !error_.empty()) return;
  if (!started_) {
    started_ = true;
    origin_us_ = at_us;
    first_sample_ = synth_.samples_until(at_us);
  }
  const std::int64_t pts = pts_of(at_us);
  const bool same = last_frame_ && picture.width == last_source_.width &&
                    picture.height == last_source_.height && picture.pixels == last_source_.pixels;
  if (!pending_.empty() && pts <= pending_.back().pts) {
    // A frame at the time of the one before takes its place.
    if (same) return;
    pending_.back().converted.wait();
    pending_.pop_back();
  }
  Pending next;
  next.pts = pts;
  if (same) {
    next.frame = last_frame_;
    if (!pending_.empty() && pending_.back().frame == last_frame_)
      next.converted = pending_.back().converted;
  } else {
    next.frame = writable_frame();
    if (!next.frame) return;
    next.converted = converters_->convert(picture, next.frame);
    last_source_ = picture;
    last_frame_ = next.frame;
  }
  pending_.push_back(std::move(next));
  send_pending(false);
}

void VideoRecorder::send_pending(bool all, std::int64_t end_pts) {
  // Without `all`, the oldest frames go as they come out of the pool
  // converted; writable_frame waits for them when every frame is in use.
  while (error_.empty() && !pending_.empty() && (all || pending_.size() > 1)) {
    const Pending& front = pending_.front();
    if (!all && front.converted.valid() &&
        front.converted.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
      return;
    send_front(end_pts);
  }
}

void VideoRecorder::send_front(std::int64_t end_pts) {
  Pending& front = pending_.front();
  if (front.converted.valid()) front.converted.wait();
  const std::int64_t duration = pending_.size() > 1
                                    ? pending_[1].pts - front.pts
                                    : std::max<std::int64_t>(1, end_pts - front.pts);
  // The encoder keeps a reference to the frame's buffers, so a repeated
  // picture costs no copy.
  AVFrame* frame = av_frame_clone(front.frame);
  frame->pts = front.pts;
  frame->pict_type = AV_PICTURE_TYPE_NONE;
  durations_[front.pts] = duration;
  const int code = avcodec_send_frame(video_, frame);
  av_frame_free(&frame);
  pending_.pop_front();
  if (code < 0) return fail("a frame", code);
  drain(video_, video_stream_);
}

void VideoRecorder::drain(AVCodecContext* codec, AVStream* stream) {
  for (;;) {
    int code = avcodec_receive_packet(codec, packet_);
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return;
    if (code < 0) return fail("encoding", code);
    if (codec == video_) {
      // Each frame lasts until the next one's time: the encoders do not all
      // know it, the muxer needs it for the last frame.
      const auto it = durations_.find(packet_->pts);
      if (it != durations_.end()) {
        packet_->duration = it->second;
        durations_.erase(it);
      }
    }
    av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
    packet_->stream_index = stream->index;
    code = av_interleaved_write_frame(out_, packet_);
    if (code < 0) return fail("writing", code);
  }
}

void VideoRecorder::audio(const std::vector<ToneChange>& history, Micros until_us) {
  if (!started_ || !error_.empty()) return;
  // Samples before the first frame are rendered (the synth goes in order)
  // and dropped.
  while (synth_.samples_rendered() < first_sample_) {
    scratch_.resize(static_cast<std::size_t>(
        std::min<std::uint64_t>(first_sample_ - synth_.samples_rendered(), 1 << 16)));
    synth_.render(history, scratch_.data(), scratch_.size());
  }
  const std::uint64_t target = synth_.samples_until(until_us);
  if (target <= synth_.samples_rendered()) return;
  const std::size_t count = static_cast<std::size_t>(target - synth_.samples_rendered());
  const std::size_t at = samples_.size();
  samples_.resize(at + count);
  synth_.render(history, samples_.data() + at, count);
  if (!sounded_)
    sounded_ = std::any_of(samples_.begin() + static_cast<std::ptrdiff_t>(at), samples_.end(),
                           [](float v) { return v != 0.0f; });
  send_audio_frames(false);
}

void VideoRecorder::send_audio_frames(bool flush) {
  const std::size_t frame_size =
      sound_->frame_size > 0 ? static_cast<std::size_t>(sound_->frame_size) : 1024;
  const bool small_last = (sound_->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0;
  std::size_t used = 0;
  while (error_.empty() &&
         (samples_.size() - used >= frame_size || (flush && used < samples_.size()))) {
    const std::size_t n = std::min(frame_size, samples_.size() - used);
    av_frame_unref(audio_frame_);
    audio_frame_->format = sound_->sample_fmt;
    audio_frame_->sample_rate = sound_->sample_rate;
    av_channel_layout_copy(&audio_frame_->ch_layout, &sound_->ch_layout);
    // A short last frame is padded with silence for an encoder that needs
    // whole frames.
    audio_frame_->nb_samples = static_cast<int>(small_last ? n : frame_size);
    int code = av_frame_get_buffer(audio_frame_, 0);
    if (code < 0) return fail("the sound", code);
    auto* out = reinterpret_cast<float*>(audio_frame_->data[0]);
    std::memcpy(out, samples_.data() + used, n * sizeof(float));
    std::fill(out + n, out + audio_frame_->nb_samples, 0.0f);
    audio_frame_->pts = audio_pts_;
    audio_pts_ += audio_frame_->nb_samples;
    used += n;
    code = avcodec_send_frame(sound_, audio_frame_);
    if (code < 0) return fail("the sound", code);
    drain(sound_, sound_stream_);
  }
  samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(used));
}

bool VideoRecorder::commit_video_only(std::string& error) {
  OutputFile video_only;
  if (!video_only.open(path_, error)) return false;
  AVFormatContext* in = nullptr;
  AVFormatContext* out = nullptr;
  AVPacket* packet = av_packet_alloc();
  const auto failed = [&](const char* what, int code) {
    error = "cannot write " + path_ + " (" + what + ")";
    if (code < 0) error += ": " + av_message(code);
    return false;
  };
  const auto copy = [&]() {
    int code = avformat_open_input(&in, file_.writing_path().c_str(), nullptr, nullptr);
    if (code < 0) return failed("reading it back", code);
    int from = -1;
    for (unsigned i = 0; i < in->nb_streams; ++i)
      if (in->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) from = static_cast<int>(i);
    if (from < 0) return failed("reading it back", AVERROR_STREAM_NOT_FOUND);
    const char* container = format_ == RecordFormat::kWebm ? "webm" : "mp4";
    code =
        avformat_alloc_output_context2(&out, nullptr, container, video_only.writing_path().c_str());
    if (code < 0 || !out) return failed("the header", code);
    // The stream as the first file holds it (the H.264 headers as the MP4
    // keeps them, so that its packets are taken as they are), at the
    // encoder's time base and rate.
    AVStream* stream = avformat_new_stream(out, nullptr);
    stream->time_base = video_->time_base;
    stream->avg_frame_rate = video_->framerate;
    code = avcodec_parameters_copy(stream->codecpar, in->streams[from]->codecpar);
    if (code < 0) return failed("the header", code);
    stream->codecpar->codec_tag = 0;
    code = avio_open(&out->pb, video_only.writing_path().c_str(), AVIO_FLAG_WRITE);
    if (code < 0) return failed("opening", code);
    AVDictionary* options = nullptr;
    if (format_ == RecordFormat::kMp4) av_dict_set(&options, "movflags", "+faststart", 0);
    code = avformat_write_header(out, &options);
    av_dict_free(&options);
    if (code < 0) return failed("the header", code);
    const AVRational from_base = in->streams[from]->time_base;
    while ((code = av_read_frame(in, packet)) >= 0) {
      if (packet->stream_index == from) {
        av_packet_rescale_ts(packet, from_base, stream->time_base);
        packet->stream_index = 0;
        packet->pos = -1;
        code = av_interleaved_write_frame(out, packet);
        if (code < 0) return failed("writing", code);
      }
      av_packet_unref(packet);
    }
    if (code != AVERROR_EOF) return failed("reading it back", code);
    code = av_write_trailer(out);
    if (code < 0) return failed("the index", code);
    code = avio_closep(&out->pb);
    if (code < 0) return failed("closing", code);
    return true;
  };
  const bool copied = copy();
  av_packet_free(&packet);
  avformat_close_input(&in);
  if (out) {
    if (out->pb) avio_closep(&out->pb);
    avformat_free_context(out);
  }
  if (!copied || !video_only.commit(error)) return false;
  file_.discard();
  return true;
}

bool VideoRecorder::close(Micros end_us, std::string& error) {
  if (header_written_ && error_.empty()) {
    send_pending(true, pts_of(end_us));
    if (error_.empty()) {
      avcodec_send_frame(video_, nullptr);
      drain(video_, video_stream_);
    }
    if (error_.empty()) {
      send_audio_frames(true);
      avcodec_send_frame(sound_, nullptr);
      drain(sound_, sound_stream_);
    }
    if (error_.empty()) {
      const int code = av_write_trailer(out_);
      if (code < 0) fail("the index", code);
    }
  }
  if (out_ && out_->pb) {
    const int code = avio_closep(&out_->pb);
    if (code < 0) fail("closing", code);
  }
  // Whole, it takes its name; else the earlier file of the name stays.
  std::string file_error;
  if (error_.empty()) {
    const bool whole =
        !sounded_ && !file_.in_place() ? commit_video_only(file_error) : file_.commit(file_error);
    if (!whole) error_ = file_error;
  }
  release();
  header_written_ = false;
  if (!error_.empty()) {
    error = error_;
    return false;
  }
  return true;
}

}  // namespace pc::host
