// Whole runs of the built programs recorded headless (--record) and read back
// again: the frames at given moments against the run's own PNG shots scaled
// as the recording scales them (the GIF exactly, the videos within a PSNR),
// the frames' times and the length against the run's trace, and the intro's
// two tones in the videos' sound.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "platform/host/outputs/record/nearest_scaler.h"
#include "platform/host/picture/sharp_scaler.h"
#include "tests/common/program_run.h"
#include "tests/host/outputs/record/media_reader.h"

namespace {

using pc::Micros;
using pc::Picture;
using record_test::psnr;
using record_test::read_png;
namespace fs = std::filesystem;

constexpr Micros kMs = 1000;
constexpr Micros kEndHoldUs = 2'000'000;  // the program's last screen, held
// The videos' pictures against the window's picture: at least this close.
constexpr double kMinPsnrDb = 40;

// Refresh 1007 begins at exactly 14368 ms (1007 x 14368000 / 1007 us), so
// a shot then shows what that refresh's frame shows.
constexpr Micros kRefreshOnAWholeMs = 14368 * kMs;

Picture sharp(const Picture& p, int w, int h) {
  pc::host::SharpScaler scaler;
  scaler.configure(p.width, p.height, w, h);
  Picture out{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
  scaler.scale(p.pixels.data(), out.pixels.data(), w);
  return out;
}

Picture nearest(const Picture& p, int w, int h) {
  pc::host::NearestScaler scaler;
  scaler.configure(p.width, p.height, w, h);
  Picture out{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
  scaler.scale(p.pixels.data(), out.pixels.data());
  return out;
}

// The emulated end of a run: its trace's exit event.
Micros exit_us(const program_test::Run& run) {
  const auto exits = run.events("exit");
  return exits.empty() ? 0 : exits.back()->t_us;
}

// The first moment after `from_us` at which the sound rises above a whisper.
Micros tone_onset_us(const std::vector<float>& samples, Micros from_us) {
  for (std::size_t i = static_cast<std::size_t>(from_us * 48 / 1000); i < samples.size(); ++i)
    if (std::fabs(samples[i]) > 0.05f) return static_cast<Micros>(i) * 1000 / 48;
  return pc::kNever;
}

// A video's frames: one a refresh, each at its start, then the screen the
// program left at its end, shown on by the refreshes of the hold.
void expect_every_refresh(const record_test::VideoInfo& info, Micros end_us, Micros step_us) {
  std::vector<Micros> expected;
  for (std::uint64_t k = 0; pc::refresh_start_us(k) < end_us; ++k)
    expected.push_back(pc::refresh_start_us(k));
  expected.push_back(end_us);
  for (std::uint64_t k = pc::refresh_at(end_us) + 1; pc::refresh_start_us(k) < end_us + kEndHoldUs;
       ++k)
    expected.push_back(pc::refresh_start_us(k));
  ASSERT_EQ(info.frame_us.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k)
    ASSERT_NEAR(static_cast<double>(info.frame_us[k]), static_cast<double>(expected[k]), step_us)
        << "frame " << k;
  EXPECT_NEAR(static_cast<double>(info.end_us), static_cast<double>(end_us + kEndHoldUs),
              static_cast<double>(pc::refresh_start_us(1)));
}

struct VideoCase {
  const char* file;
  const char* codec;
  const char* audio_codec;
  Micros time_step_us;  // how finely the container keeps times
};

void PrintTo(const VideoCase& c, std::ostream* os) { *os << c.file; }

class VideoRecording : public ::testing::TestWithParam<VideoCase> {};

// infoview's intro up to a Ctrl-Break at 38.5 s, at the default size,
// recorded to `record_to` and read back from `read_from` once the run is over.
void expect_the_intro(const VideoCase& c, const std::string& record_to,
                      const std::function<std::string()>& read_from) {
  const auto run = program_test::run_headless(
      INFOVIEW_BINARY, {"--keys=+38500 ctrl-break", "--record=" + record_to},
      {{"0", "at0.png"}, {"14368", "at1.png"}, {"28736", "at2.png"}, {"end", "end.png"}});
  ASSERT_EQ(run.status, 255);
  const std::string file = read_from();
  const Micros end_us = exit_us(run);

  record_test::VideoInfo info;
  std::string error;
  const std::vector<Micros> at = {0, kRefreshOnAWholeMs, 2 * kRefreshOnAWholeMs, end_us};
  const std::vector<Picture> frames = record_test::read_video(file, at, info, error);
  ASSERT_EQ(frames.size(), at.size()) << error;
  EXPECT_EQ(info.codec, c.codec);
  EXPECT_EQ(info.pix_fmt, "yuv420p");
  EXPECT_EQ(info.audio_codec, c.audio_codec);
  EXPECT_EQ(info.width, 1440);
  EXPECT_EQ(info.height, 1080);

  // One frame a refresh, each at its start, then the screen the program left
  // (the ^C of the Ctrl-Break) at the end, shown on by the refreshes of the
  // hold.
  expect_every_refresh(info, end_us, c.time_step_us);

  const char* shots[] = {"at0.png", "at1.png", "at2.png", "end.png"};
  for (std::size_t i = 0; i < at.size(); ++i) {
    const Picture shot = read_png(run.dir + "/" + shots[i]);
    ASSERT_FALSE(shot.pixels.empty()) << shots[i];
    EXPECT_GE(psnr(frames[i], sharp(shot, 1440, 1080)), kMinPsnrDb) << shots[i];
  }

  // The intro's two tones, each where the trace has it, within a frame.
  const std::vector<float> sound = record_test::read_audio(file, error);
  ASSERT_FALSE(sound.empty()) << error;
  const auto tones = run.events("tone-on");
  ASSERT_EQ(tones.size(), 2u);
  for (const auto* tone : tones) {
    const Micros onset = tone_onset_us(sound, tone->t_us - 200 * kMs);
    EXPECT_NEAR(static_cast<double>(onset), static_cast<double>(tone->t_us),
                static_cast<double>(pc::refresh_start_us(1)))
        << "tone at " << tone->t_ms << " ms";
  }
  EXPECT_EQ(tones[0]->t_us, 17056 * kMs);
  EXPECT_EQ(tones[1]->t_us, 37826 * kMs);
}

TEST_P(VideoRecording, TheIntroIsEveryRefreshAtItsMomentWithItsTones) {
  const VideoCase c = GetParam();
  const std::string file = program_test::scratch_dir(INFOVIEW_BINARY) + "/" + c.file;
  expect_the_intro(c, file, [&] { return file; });
}

INSTANTIATE_TEST_SUITE_P(Formats, VideoRecording,
                         ::testing::Values(VideoCase{"intro.mp4", "h264", "aac", 1},
                                           VideoCase{"intro.webm", "vp9", "opus", 500}),
                         [](const auto& info) {
                           return std::string(info.param.codec) == "h264" ? "Mp4" : "Webm";
                         });

// An MP4 into a pipe, which cannot be gone back over to put the index first:
// a fragmented MP4, whole once the pipe's reader has it all, the silent track
// kept (a pipe is not read back).
TEST(Recording, AnMp4IntoAPipeIsTheSameRecordingFragmented) {
  const fs::path dir = fs::temp_directory_path() / ("record_pipe_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string pipe = (dir / "intro.mp4").string();
  const std::string copy = (dir / "copy.mp4").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // A reader there before the run (a pipe without one is refused), and a
  // writer of the test's own, so that the reader sees the end only once the
  // run is over.
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int holder = ::open(pipe.c_str(), O_WRONLY);
  ASSERT_GE(holder, 0);
  ::fcntl(reader, F_SETFL, 0);
  std::thread drain([&] {
    std::ofstream out(copy, std::ios::binary);
    char buf[1 << 16];
    for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) != 0;)
      if (n > 0) out.write(buf, n);
  });
  expect_the_intro(VideoCase{"intro.mp4", "h264", "aac", 1}, pipe, [&] {
    ::close(holder);
    drain.join();
    return copy;
  });
  if (drain.joinable()) {
    ::close(holder);
    drain.join();
  }
  ::close(reader);
  // Fragments: an empty index first, then movie fragments.
  std::ifstream in(copy, std::ios::binary);
  const std::string head(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(head.find("moof"), std::string::npos);
  fs::remove_all(dir);
}

// wave never sounds the speaker: its videos have no sound track, and their
// frames are every refresh with the pictures shown (Esc ending the scroll at
// 3 s).
TEST_P(VideoRecording, WavesHaveNoSoundTrack) {
  const VideoCase c = GetParam();
  const std::string dir = program_test::scratch_dir(WAVE_BINARY);
  const std::string file = dir + "/wave." + std::string(c.file).substr(6);
  const auto run = program_test::run_headless(WAVE_BINARY, {"--keys=+3000 esc", "--record=" + file},
                                              {{"2000", "2000.png"}});
  ASSERT_EQ(run.status, 0);
  const Micros end_us = exit_us(run);
  record_test::VideoInfo info;
  std::string error;
  const std::vector<Picture> frames = record_test::read_video(file, {2000 * kMs}, info, error);
  ASSERT_EQ(frames.size(), 1u) << error;
  EXPECT_EQ(info.codec, c.codec);
  EXPECT_EQ(info.audio_codec, "");
  expect_every_refresh(info, end_us, c.time_step_us);
  EXPECT_GE(psnr(frames[0], sharp(read_png(run.dir + "/2000.png"), 1440, 1080)), kMinPsnrDb);
  // Only the recording is left in the folder: no temporary stays.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// A chosen rate: frame k at k/N s, each the picture shown then; a chosen size
// that is not 4:3, the picture in the middle with black bars beside it, as
// the window shows it (wave mid-scroll at 16:9, Esc ending it at 3 s).
TEST(Recording, AChosenRateAndSizeGiveFramesOnTheirGrid) {
  const std::string dir = program_test::scratch_dir(WAVE_BINARY);
  const std::string file = dir + "/thirty.mp4";
  const auto run = program_test::run_headless(
      WAVE_BINARY,
      {"--keys=+3000 esc", "--record=" + file, "--record-fps=30", "--record-size=1920x1080"},
      {{"2000", "2000.png"}});
  ASSERT_EQ(run.status, 0);
  const Micros end_us = exit_us(run) + kEndHoldUs;
  record_test::VideoInfo info;
  std::string error;
  const std::vector<Picture> at = record_test::read_video(file, {2000 * kMs}, info, error);
  ASSERT_EQ(at.size(), 1u) << error;
  EXPECT_EQ(info.width, 1920);
  EXPECT_EQ(info.height, 1080);
  const std::size_t expected = static_cast<std::size_t>((end_us * 30 + 999'999) / 1'000'000);
  ASSERT_EQ(info.frame_us.size(), expected);
  for (std::size_t k = 0; k < info.frame_us.size(); ++k)
    ASSERT_NEAR(static_cast<double>(info.frame_us[k]), k * 1e6 / 30, 1) << "frame " << k;
  EXPECT_NEAR(static_cast<double>(info.end_us), static_cast<double>(end_us), 1e6 / 30);

  // 1440x1080 in the middle of 1920x1080.
  const Picture middle = sharp(read_png(run.dir + "/2000.png"), 1440, 1080);
  Picture barred{1920, 1080, std::vector<std::uint32_t>(1920 * 1080, 0)};
  for (int y = 0; y < 1080; ++y)
    std::copy_n(middle.pixels.begin() + y * 1440, 1440, barred.pixels.begin() + y * 1920 + 240);
  EXPECT_GE(psnr(at[0], barred), kMinPsnrDb);
}

// The GIF frame showing at `t_us`.
const record_test::GifFrame* gif_frame_at(const std::vector<record_test::GifFrame>& frames,
                                          Micros t_us) {
  const record_test::GifFrame* shown = nullptr;
  for (const auto& f : frames)
    if (f.start_us <= t_us) shown = &f;
  return shown;
}

// The GIF's length against the run's, within 1 %.
void expect_length(const std::vector<record_test::GifFrame>& frames, Micros run_us) {
  Micros total = 0;
  for (const auto& f : frames) {
    EXPECT_GE(f.delay_cs, 2);
    total += static_cast<Micros>(f.delay_cs) * 10000;
  }
  EXPECT_NEAR(static_cast<double>(total), static_cast<double>(run_us), run_us / 100.0);
}

// infoview's intro as a GIF at its default settings (640x480, 12 frames a
// second): the frames at moments when the screen stands still (the shots
// 90 ms before, more than a frame, 40 ms before and 40 ms after agree) are
// the shots scaled with nearest pixels, exactly; the fades bring local
// colour tables.
TEST(Recording, TheIntroAsAGifHoldsTheShotsExactly) {
  const std::string dir = program_test::scratch_dir(INFOVIEW_BINARY);
  const std::string file = dir + "/intro.gif";
  const std::vector<Micros> moments_ms = {2000, 11000, 23000, 27500};
  const auto around = [](Micros ms) { return std::vector<Micros>{ms - 90, ms - 40, ms + 40}; };
  std::vector<program_test::Shot> shots;
  for (const Micros ms : moments_ms) {
    shots.push_back({std::to_string(ms), std::to_string(ms) + ".png"});
    for (const Micros at : around(ms))
      shots.push_back({std::to_string(at), std::to_string(at) + ".png"});
  }
  shots.push_back({"end", "end.png"});
  const auto run = program_test::run_headless(
      INFOVIEW_BINARY, {"--keys=+38500 ctrl-break", "--record=" + file}, shots);
  ASSERT_EQ(run.status, 255);
  std::string error;
  const auto frames = record_test::read_gif(file, error);
  ASSERT_FALSE(frames.empty()) << error;
  expect_length(frames, exit_us(run) + kEndHoldUs);

  const auto shot = [&](Micros ms) {
    return read_png(run.dir + "/" + std::to_string(ms) + ".png");
  };
  for (const Micros ms : moments_ms) {
    const Picture at = shot(ms);
    for (const Micros near : around(ms))
      ASSERT_EQ(at.pixels, shot(near).pixels) << "the screen moves at " << near << " ms";
    const auto* f = gif_frame_at(frames, ms * kMs);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->canvas.pixels, nearest(at, 640, 480).pixels) << ms << " ms";
  }
  EXPECT_EQ(frames.back().canvas.pixels, nearest(read_png(run.dir + "/end.png"), 640, 480).pixels);
  std::size_t local = 0;
  for (const auto& f : frames) local += f.local_table;
  EXPECT_GT(local, 0u);
}

// wave at 50 frames a second, Esc ending its scroll at 25 s: from the DOS
// prompt through the 256-colour scroller and its fade out to the text exit
// screen in one size, each frame the picture shown at its moment (page
// flipping keeps the visible page still between refreshes, so a shot at a
// moment is that moment's picture).
TEST(Recording, WaveAsAGifAtAChosenRateShowsEachMomentsPicture) {
  const std::string dir = program_test::scratch_dir(WAVE_BINARY);
  const std::string file = dir + "/wave.gif";
  const std::vector<Micros> moments_ms = {5000, 10000, 20000};
  std::vector<program_test::Shot> shots;
  for (const Micros ms : moments_ms)
    shots.push_back({std::to_string(ms), std::to_string(ms) + ".png"});
  shots.push_back({"end", "end.png"});
  const auto run = program_test::run_headless(
      WAVE_BINARY, {"--keys=+25000 esc", "--record=" + file, "--record-fps=50"}, shots);
  ASSERT_EQ(run.status, 0);
  std::string error;
  const auto frames = record_test::read_gif(file, error);
  ASSERT_FALSE(frames.empty()) << error;
  expect_length(frames, exit_us(run) + kEndHoldUs);
  // Every frame but the last, which lasts to the end, on the 20 ms grid.
  for (std::size_t i = 0; i + 1 < frames.size(); ++i)
    ASSERT_EQ(frames[i].delay_cs % 2, 0) << "frame " << i << " off the 20 ms grid";

  for (const Micros ms : moments_ms) {
    const Picture at = read_png(run.dir + "/" + std::to_string(ms) + ".png");
    ASSERT_EQ(at.width, 320);
    const auto* f = gif_frame_at(frames, ms * kMs);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->canvas.pixels, nearest(at, 640, 480).pixels) << ms << " ms";
  }
  const Picture end = read_png(run.dir + "/end.png");
  ASSERT_EQ(end.width, 720);
  EXPECT_EQ(frames.back().canvas.pixels, nearest(end, 640, 480).pixels);
  EXPECT_EQ(frames.front().canvas.width, 640);
}

}  // namespace
