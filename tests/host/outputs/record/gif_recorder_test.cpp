// The GIF recorder on made-up pictures, read back with giflib: every colour
// kept through palette changes, short pictures merged with the delays' rounding
// carried over, only changed rectangles stored, pixels left as they are through
// the transparent entry; and the nearest scaler it uses.
#include "platform/host/outputs/record/gif_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/host/outputs/record/nearest_scaler.h"
#include "tests/host/outputs/record/media_reader.h"

namespace pc::host {
namespace {

using record_test::GifFrame;
using record_test::read_gif;

constexpr int kW = 64, kH = 48;

class GifRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() /
             ("gif_recorder_test_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".gif"))
                .string();
    std::string error;
    ASSERT_TRUE(gif_.open(path_, {kW, kH}, {}, error)) << error;
  }
  void TearDown() override { std::filesystem::remove(path_); }

  std::vector<GifFrame> close_and_read(Micros end_us) {
    std::string error;
    EXPECT_TRUE(gif_.close(end_us, error)) << error;
    std::vector<GifFrame> frames = read_gif(path_, error);
    EXPECT_FALSE(frames.empty()) << error;
    return frames;
  }

  std::string path_;
  GifRecorder gif_;
};

// A picture of four colour bands, all of them new for each `shade`: what a
// palette fade does to every colour on the screen.
Picture bands(int shade) {
  Picture p{kW, kH, {}};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      p.pixels.push_back(static_cast<std::uint32_t>((x / 16) * 0x400000 + shade * 0x000101 + 1));
  return p;
}

TEST_F(GifRecorderTest, AFadeAtTheRefreshRateKeepsEveryColourAndTheRunsLength) {
  // 40 refreshes (570 ms), a new shade at each; the end 100 ms later.
  std::vector<Picture> shown;
  for (int k = 0; k < 40; ++k) {
    shown.push_back(bands(k));
    gif_.frame(shown.back(), refresh_start_us(static_cast<std::uint64_t>(k)));
  }
  const Micros end_us = refresh_start_us(39) + 100000;
  const std::vector<GifFrame> frames = close_and_read(end_us);

  // Refreshes 14 ms apart cannot each be a frame: every delay is at least
  // 2 hundredths, and together they last as long as the run, to the nearest
  // hundredth.
  Micros total_us = 0;
  for (const GifFrame& f : frames) {
    EXPECT_GE(f.delay_cs, 2);
    total_us += static_cast<Micros>(f.delay_cs) * 10000;
  }
  EXPECT_LT(frames.size(), 40u);
  EXPECT_GT(frames.size(), 20u);
  EXPECT_NEAR(static_cast<double>(total_us), static_cast<double>(end_us), 5000);

  // Each frame is one of the pictures exactly, in order, the last one last,
  // and shows no earlier than the picture did, nor more than 20 ms later.
  std::size_t next = 0;
  for (const GifFrame& f : frames) {
    while (next < shown.size() && shown[next].pixels != f.canvas.pixels) ++next;
    ASSERT_LT(next, shown.size()) << "a frame at " << f.start_us << " us is no picture shown";
    const Micros shown_us = refresh_start_us(next);
    EXPECT_LE(f.start_us, shown_us + 5000);
    EXPECT_GE(f.start_us + 20000, shown_us);
  }
  EXPECT_EQ(frames.back().canvas.pixels, shown.back().pixels);
  // New colours come in local tables.
  for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_TRUE(frames[i].local_table) << i;
}

TEST_F(GifRecorderTest, OnlyTheChangedRectangleIsStoredAndRepeatsAddNothing) {
  Picture a = bands(0);
  gif_.frame(a, 0);
  Picture b = a;
  b.pixels[static_cast<std::size_t>(20 * kW + 5)] = a.pixels[40];  // a colour already there
  b.pixels[static_cast<std::size_t>(22 * kW + 20)] = a.pixels[0];
  gif_.frame(b, 100000);
  gif_.frame(b, 200000);  // the same picture again
  const std::vector<GifFrame> frames = close_and_read(300000);

  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].delay_cs, 10);
  EXPECT_EQ(frames[1].delay_cs, 20);
  EXPECT_EQ(frames[1].canvas.pixels, b.pixels);
  EXPECT_FALSE(frames[1].local_table);
  EXPECT_EQ((std::vector<int>{frames[1].x, frames[1].y, frames[1].w, frames[1].h}),
            (std::vector<int>{5, 20, 16, 3}));
}

TEST_F(GifRecorderTest, PixelsLeftAsTheyAreThroughTheTransparentEntryDecodeExactly) {
  // Two pixels far apart take a colour new to the GIF: the frame's rectangle
  // spans three bands whose colours its local table (the new colour and the
  // transparent entry) does not hold, so they are stored as transparent and
  // the pixels below must show through, each exactly.
  const Picture a = bands(0);
  gif_.frame(a, 0);
  Picture b = a;
  constexpr std::uint32_t kNew = 0x123456;
  b.pixels[static_cast<std::size_t>(10 * kW + 10)] = kNew;
  b.pixels[static_cast<std::size_t>(30 * kW + 40)] = kNew;
  gif_.frame(b, 100000);
  // Then back to the first picture but for one of them: the old colours are
  // in the global table again, next to the new one's transparent entry.
  Picture c = a;
  c.pixels[static_cast<std::size_t>(30 * kW + 40)] = kNew;
  gif_.frame(c, 200000);
  const std::vector<GifFrame> frames = close_and_read(300000);

  ASSERT_EQ(frames.size(), 3u);
  EXPECT_TRUE(frames[1].local_table);
  EXPECT_EQ((std::vector<int>{frames[1].x, frames[1].y, frames[1].w, frames[1].h}),
            (std::vector<int>{10, 10, 31, 21}));
  EXPECT_EQ(frames[1].transparent_pixels, 31 * 21 - 2);
  EXPECT_EQ(frames[1].canvas.pixels, b.pixels);
  EXPECT_EQ(frames[2].canvas.pixels, c.pixels);
}

TEST_F(GifRecorderTest, APictureShownLongerThanADelayHoldsGoesOnInFramesThatChangeNothing) {
  gif_.frame(bands(1), 0);
  const Micros end_us = 700'000'000;  // 70000 hundredths, beyond the field's 65535
  const std::vector<GifFrame> frames = close_and_read(end_us);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].delay_cs + frames[1].delay_cs, 70000);
  EXPECT_EQ(frames[1].canvas.pixels, bands(1).pixels);
}

TEST(NearestScaler, TextLosesOnlyTheNinthDotOfEachCellAndRowsRepeatEvenly) {
  // A text row whose ninth dots are a colour of their own.
  std::vector<std::uint32_t> row(720);
  for (int x = 0; x < 720; ++x) row[static_cast<std::size_t>(x)] = x % 9 == 8 ? 0xFF0000 : 0x0000FF;
  std::vector<std::uint32_t> text;
  for (int y = 0; y < 400; ++y) text.insert(text.end(), row.begin(), row.end());
  NearestScaler scaler;
  scaler.configure(720, 400, 640, 480);
  std::vector<std::uint32_t> out(640 * 480);
  scaler.scale(text.data(), out.data());
  for (const std::uint32_t p : out) ASSERT_EQ(p, 0x0000FFu);

  // 200 rows to 480: each source row two or three times, in order.
  std::vector<std::uint32_t> rows(320 * 200);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint32_t>(i / 320);
  scaler.configure(320, 200, 640, 480);
  scaler.scale(rows.data(), out.data());
  std::vector<int> repeats(200, 0);
  for (int y = 0; y < 480; ++y) ++repeats[out[static_cast<std::size_t>(y) * 640]];
  for (const int n : repeats) EXPECT_TRUE(n == 2 || n == 3) << n;
  EXPECT_EQ(out[1], 0u);  // two output columns a source column
  EXPECT_EQ(out[639], 0u);
}

}  // namespace
}  // namespace pc::host
