/*
 * Reads recordings back into plain pictures, times and samples that tests can compare. Video and
 * sound both go through `Input`, which opens the file, picks one stream and pushes its frames,
 * with the decoder flushed at the end, into a callback supplied by the reader. That callback
 * places each frame by its timestamp, not by its position in the file. GIFs take a separate path:
 * the whole file is loaded first, then its images are painted in turn onto one lasting canvas,
 * copied after each.
 */
#include "tests/host/outputs/record/media_reader.h"

#include <gif_lib.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <memory>

#include "tests/common/read_png.h"

namespace record_test {
namespace {

// Owns the demuxer and the decoder. Both free calls accept null, so an `open` that stops halfway
// still cleans up.
struct Input {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  int stream = -1;
  ~Input() {
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }
  bool open(const std::string& path, AVMediaType type, std::string& error) {
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
      error = "cannot read " + path;
      return false;
    }
    stream = av_find_best_stream(format, type, -1, -1, nullptr, 0);
    // A missing stream is not a failure here: `codec` stays null, and the caller must check
    // `stream` before calling `decode` or `micros`.
    if (stream < 0) return true;
    const AVCodecParameters* par = format->streams[stream]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
    codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, par);
    codec->pkt_timebase = format->streams[stream]->time_base;
    if (avcodec_open2(codec, decoder, nullptr) < 0) {
      error = "cannot decode " + path;
      return false;
    }
    return true;
  }
  // Calls `take` with each decoded frame, in order.
  template <typename Take>
  void decode(Take take) {
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // The one frame is reused, and each receive drops its previous contents, so a `take` that
    // wants to keep a picture must hold its own reference.
    const auto receive = [&] {
      while (avcodec_receive_frame(codec, frame) == 0) take(frame);
    };
    while (av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == stream) {
        avcodec_send_packet(codec, packet);
        // Emptying the decoder after each packet leaves it room to accept the next one.
        receive();
      }
      av_packet_unref(packet);
    }
    // A null packet starts draining: frames the decoder still holds back, for instance for
    // reordering, come out now. Without it the last ones would be lost.
    avcodec_send_packet(codec, nullptr);
    receive();
    av_frame_free(&frame);
    av_packet_free(&packet);
  }
  // Turns a timestamp in the stream's own units into microseconds: with a time base of 1/1000, 17
  // becomes 17000.
  pc::Micros micros(std::int64_t ts) const {
    return static_cast<pc::Micros>(
        av_rescale_q(ts, format->streams[stream]->time_base, AVRational{1, 1000000}));
  }
};

pc::Picture to_rgb(const AVFrame* frame) {
  pc::Picture out;
  out.width = frame->width;
  out.height = frame->height;
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  SwsContext* sws = sws_getContext(
      frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
      frame->height, AV_PIX_FMT_0RGB32, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT,
      nullptr, nullptr, nullptr);
  // The BT.709 matrix is set explicitly, with limited range (0) for the source and full range (1)
  // for the RGB result; otherwise the scaler's default matrix would shift the colours.
  const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
  sws_setColorspaceDetails(sws, bt709, 0, bt709, 1, 0, 1 << 16, 1 << 16);
  std::uint8_t* dst[1] = {reinterpret_cast<std::uint8_t*>(out.pixels.data())};
  const int stride[1] = {out.width * 4};
  sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
  sws_freeContext(sws);
  // The format leaves the top byte undefined, so it is cleared to give plain 0xRRGGBB values.
  for (std::uint32_t& p : out.pixels) p &= 0xFFFFFF;
  return out;
}

}  // namespace

std::vector<pc::Picture> read_video(const std::string& path, const std::vector<pc::Micros>& at_us,
                                    VideoInfo& info, std::string& error) {
  Input in;
  if (!in.open(path, AVMEDIA_TYPE_VIDEO, error)) return {};
  if (in.stream < 0) {
    error = path + " has no video";
    return {};
  }
  // Clears what an earlier call left, since `frame_us` is only appended to below.
  info = VideoInfo{};
  info.codec = avcodec_get_name(in.codec->codec_id);
  info.pix_fmt =
      av_get_pix_fmt_name(in.codec->pix_fmt) ? av_get_pix_fmt_name(in.codec->pix_fmt) : "";
  info.width = in.codec->width;
  info.height = in.codec->height;
  const int audio = av_find_best_stream(in.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (audio >= 0)
    info.audio_codec = avcodec_get_name(in.format->streams[audio]->codecpar->codec_id);

  // The frame shown at each time is the latest one at or before it: known
  // once the next frame (or the end) comes, and only then converted.
  std::vector<pc::Picture> out(at_us.size());
  AVFrame* previous = av_frame_alloc();
  pc::Micros previous_us = 0;
  bool have_previous = false;
  // Fills the requested times in [previous_us, t). With frames at 0 and 16000, a request for 10000
  // is filled from the first when the second arrives, while one for exactly 16000 waits for the
  // second. A time before the first frame keeps an empty picture.
  const auto take_previous_until = [&](pc::Micros t) {
    for (std::size_t i = 0; i < at_us.size(); ++i)
      if (have_previous && previous_us <= at_us[i] && at_us[i] < t) out[i] = to_rgb(previous);
  };
  in.decode([&](AVFrame* frame) {
    const pc::Micros t = in.micros(frame->best_effort_timestamp);
    info.frame_us.push_back(t);
    // Overwritten by each frame, so the last one's end remains.
    info.end_us = t + in.micros(frame->pkt_duration);
    // Must run before `previous` is replaced, as it converts the older frame.
    take_previous_until(t);
    av_frame_unref(previous);
    av_frame_ref(previous, frame);
    previous_us = t;
    have_previous = true;
  });
  // No later frame bounds the last one, so it serves all the remaining times.
  take_previous_until(pc::kNever);
  av_frame_free(&previous);
  return out;
}

std::vector<float> read_audio(const std::string& path, std::string& error) {
  Input in;
  if (!in.open(path, AVMEDIA_TYPE_AUDIO, error)) return {};
  if (in.stream < 0) {
    error = path + " has no sound";
    return {};
  }
  std::vector<float> out;
  in.decode([&](AVFrame* frame) {
    // Samples before time 0 (an encoder's priming that an edit list puts
    // there, as in a fragmented MP4) are not played.
    const long long first = av_rescale_q(frame->best_effort_timestamp,
                                         in.format->streams[in.stream]->time_base, {1, 48000});
    // If a frame starts at -312 and has 1024 samples, 312 are skipped and the other 712 land from
    // index 0. A frame wholly before 0 is skipped entirely.
    const int skip = static_cast<int>(std::clamp<long long>(-first, 0, frame->nb_samples));
    const std::size_t at = static_cast<std::size_t>(std::max(first, 0LL));
    const std::size_t count = static_cast<std::size_t>(frame->nb_samples - skip);
    // Only ever grows, and new room is zero, so a gap between timestamps reads as silence and
    // later sound keeps its place.
    if (out.size() < at + count) out.resize(at + count);
    const bool planar_or_mono =
        frame->format == AV_SAMPLE_FMT_FLTP || frame->format == AV_SAMPLE_FMT_FLT;
    if (!planar_or_mono) return;
    const auto* samples = reinterpret_cast<const float*>(frame->data[0]);
    // Interleaved samples are stepped over by channel count and planar ones lie side by side, so
    // either way only the first channel is read.
    const int step = frame->format == AV_SAMPLE_FMT_FLT ? frame->ch_layout.nb_channels : 1;
    for (int i = skip; i < frame->nb_samples; ++i)
      out[at + static_cast<std::size_t>(i - skip)] = samples[i * step];
  });
  return out;
}

std::vector<GifFrame> read_gif(const std::string& path, std::string& error) {
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
  if (!gif || DGifSlurp(gif) != GIF_OK) {
    // The error code lives in `gif` once it is open, so the message is built before closing; if
    // opening failed, it is in `code`.
    error = "cannot read " + path + ": " + GifErrorString(gif ? gif->Error : code);
    if (gif) DGifCloseFile(gif, nullptr);
    return {};
  }
  std::vector<GifFrame> frames;
  // Starts black and is carried from image to image, so pixels an image doesn't cover or marks
  // transparent keep their earlier colour.
  pc::Picture canvas{gif->SWidth, gif->SHeight,
                     std::vector<std::uint32_t>(static_cast<std::size_t>(gif->SWidth) *
                                                static_cast<std::size_t>(gif->SHeight))};
  pc::Micros t = 0;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock gcb{};
    // An image without a control block keeps this default; the zero from `{}` would make palette
    // entry 0 transparent.
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &gcb);
    const ColorMapObject* map =
        image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    GifFrame f;
    f.start_us = t;
    f.delay_cs = gcb.DelayTime;
    f.local_table = image.ImageDesc.ColorMap != nullptr;
    f.x = image.ImageDesc.Left, f.y = image.ImageDesc.Top;
    f.w = image.ImageDesc.Width, f.h = image.ImageDesc.Height;
    for (int y = 0; y < f.h; ++y)
      for (int x = 0; x < f.w; ++x) {
        const int index = image.RasterBits[y * f.w + x];
        if (index == gcb.TransparentColor) {
          ++f.transparent_pixels;
          continue;
        }
        const GifColorType c = map->Colors[index];
        canvas.pixels[static_cast<std::size_t>(f.y + y) * static_cast<std::size_t>(canvas.width) +
                      static_cast<std::size_t>(f.x + x)] =
            std::uint32_t{c.Red} << 16 | std::uint32_t{c.Green} << 8 | c.Blue;
      }
    f.canvas = canvas;
    frames.push_back(std::move(f));
    // Delays are in hundredths of a second: 8 adds 80000 us to the next frame's start.
    t += static_cast<pc::Micros>(gcb.DelayTime) * 10000;
  }
  DGifCloseFile(gif, nullptr);
  return frames;
}

// Averages the squared error over all three channels: a difference of 1 in each gives 10 *
// log10(65025), about 48.1 dB. Identical pictures would divide by zero, so they give 99; differing
// sizes or empty pictures give 0, which fails any positive minimum.
double psnr(const pc::Picture& a, const pc::Picture& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    for (int shift = 0; shift <= 16; shift += 8) {
      const double d = static_cast<double>((a.pixels[i] >> shift) & 0xFF) -
                       static_cast<double>((b.pixels[i] >> shift) & 0xFF);
      sum += d * d;
    }
  const double mse = sum / (3.0 * static_cast<double>(a.pixels.size()));
  return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

pc::Picture read_png(const std::string& path) { return program_test::read_png(path); }

}  // namespace record_test
