// add_bitmap and DrawHearts: the saturating blit, its placing, and the paths.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "tests/wave/wave_fixture.h"
#include "wave/bitmap.h"
#include "wave/wavedata.h"

namespace wave {
namespace {

using Picture = std::array<std::array<int, 320>, 200>;

// The page as it should be: `sprites` (X, Y) of TINYHEARTDATA added onto a
// black page, clamped at 255.
Picture hearts_at(std::initializer_list<std::array<int, 2>> sprites) {
  // Value-initialised, so the page starts out black.
  Picture p{};
  for (const auto& [x, y] : sprites)
    for (int j = 0; j < 64; ++j)
      for (int i = 0; i < 64; ++i) {
        // The sprite starts at the multiple of 4 at or below X: 214 gives 212. Rows are not
        // rounded.
        int& v = p[y + j][4 * (x / 4) + i];
        v = std::min(255, v + TINYHEARTDATA[64 * j + i]);
      }
  return p;
}

class Blit : public WaveMachine {
 protected:
  void expect_page(std::uint16_t page, const Picture& want) {
    // ASSERT_EQ leaves this helper at the first wrong pixel, so a misplaced sprite doesn't report
    // thousands. The calling test still goes on.
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) ASSERT_EQ(pixel(page, x, y), want[y][x]) << x << "," << y;
  }
};

TEST_F(Blit, AddsWithSaturationAt255) {
  // Page bytes 250, 216, 100 under sprite bytes 39, 39, 0.
  const std::uint8_t bitmap[4] = {39, 39, 0, 7};
  pixel(0, 0, 0) = 250;
  pixel(0, 1, 0) = 216;
  pixel(0, 2, 0) = 100;
  pixel(0, 3, 0) = 255;
  // 250 + 39 = 289 must clamp, where a plain byte would wrap to 33; 216 + 39 is exactly 255;
  // adding 0 changes nothing; 255 + 7 stays at 255.
  add_bitmap(0, 0, 0, 4, 1, bitmap);
  EXPECT_EQ(pixel(0, 0, 0), 255);
  EXPECT_EQ(pixel(0, 1, 0), 255);
  EXPECT_EQ(pixel(0, 2, 0), 100);
  EXPECT_EQ(pixel(0, 3, 0), 255);
}

TEST_F(Blit, PlacesEachBitmapColumnOnItsPlaneFromTheMultipleOf4BelowX) {
  std::vector<std::uint8_t> bitmap(8 * 3);
  // The values 1 to 24 are all different and none is 0, so a swapped or skipped byte can't pass.
  for (std::size_t k = 0; k < bitmap.size(); ++k) bitmap[k] = static_cast<std::uint8_t>(k + 1);
  for (const int x : {212, 213, 214, 215}) {
    SCOPED_TRACE(x);
    // The blit adds to what is there, so the result of the previous X has to be cleared.
    fill_page(16000, 0);
    add_bitmap(static_cast<std::uint16_t>(x), 10, 16000, 8, 3, bitmap.data());
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 8; ++i) EXPECT_EQ(pixel(16000, 212 + i, 10 + j), 8 * j + i + 1);
    EXPECT_EQ(pixel(16000, 211, 10), 0);
    EXPECT_EQ(pixel(16000, 220, 10), 0);
  }
}

TEST_F(Blit, TheExtremePositionsTouchThePageEdgesExactly) {
  // 256 + 64 = 320 and 136 + 64 = 200: the sprite ends on the last column and the last row.
  add_bitmap(256, 136, 0, 64, 64, TINYHEARTDATA);
  add_bitmap(0, 0, 0, 64, 64, TINYHEARTDATA);
  expect_page(0, hearts_at({{256, 136}, {0, 0}}));
  // A page takes 200 rows of 80 bytes per plane, so byte 16000 is the first one past it.
  for (int p = 0; p < 4; ++p) EXPECT_EQ(m.vga.planes[p][16000], 0) << "the next page";
}

TEST_F(Blit, OverlappingSpritesAddBothBytesWhicheverComesFirst) {
  pixel(0, 40, 40) = 200;
  add_bitmap(10, 10, 0, 64, 64, TINYHEARTDATA);
  add_bitmap(20, 20, 0, 64, 64, TINYHEARTDATA);
  Picture want = hearts_at({{10, 10}, {20, 20}});
  // Both sprites cover pixel (40, 40). X 10 is drawn from column 8, giving sprite column 32 and
  // row 30; X 20 needs no rounding, giving column 20 and row 20.
  const int a = TINYHEARTDATA[64 * 30 + 32], b = TINYHEARTDATA[64 * 20 + 20];
  want[40][40] = std::min(255, 200 + a + b);
  expect_page(0, want);
}

TEST_F(Blit, DrawHeartsFollowsTheTwoPathsInTheFirstFrames) {
  const std::array<std::array<int, 4>, 3> frames = {{
      {214, 88, 26, 5},
      {208, 91, 31, 7},
      {202, 94, 37, 10},
  }};
  for (const auto& [x1, y1, x2, y2] : frames) {
    SCOPED_TRACE(x1);
    fill_page(16000, 0);
    DrawHearts();
    expect_page(16000, hearts_at({{x1, y1}, {x2, y2}}));
  }
  // Three frames at steps of 10, 8, 11 and 13. The last sum, 874, doesn't wrap yet.
  EXPECT_EQ(Heart1_x, 135 + 30);
  EXPECT_EQ(Heart1_y, 50 + 24);
  EXPECT_EQ(Heart2_x, 618 + 33);
  EXPECT_EQ(Heart2_y, (835 + 39) & 0x3FF);
}

TEST_F(Blit, PathIndicesWrapAt1024) {
  Heart1_x = 1020;
  Heart1_y = 1020;
  Heart2_x = 1020;
  Heart2_y = 1020;
  // From 1020 the same steps pass 1024: 1020 + 10 = 1030 becomes 6, and 1020 + 13 = 1033 becomes
  // 9.
  DrawHearts();
  EXPECT_EQ(Heart1_x, 6);
  EXPECT_EQ(Heart1_y, 4);
  EXPECT_EQ(Heart2_x, 7);
  EXPECT_EQ(Heart2_y, 9);
}

TEST_F(Blit, NegativeTableValuesRoundDown) {
  // Sine[513] = -2: Y = floor(-2 x 68 / 256) + 68 = 67, not 68.
  ASSERT_EQ(Sine[513], -2);
  Heart1_x = 256;  // Cosine 0: X = 128
  Heart1_y = 513;
  Heart2_x = 256;
  Heart2_y = 0;  // Sine 0: Y = 68
  DrawHearts();
  // The two hearts differ by one row, so rounding the first towards zero would put both on row 68
  // and fail here.
  expect_page(16000, hearts_at({{128, 67}, {128, 68}}));

  // Cosine = -9: X = floor(-4.5) + 128 = 123, drawn from 120 (truncation: 124).
  std::uint16_t odd = 0;
  while (Cosine[odd] != -9) ++odd;
  fill_page(16000, 0);
  Heart1_x = odd;
  Heart1_y = 0;
  Heart2_x = odd;
  Heart2_y = 0;
  DrawHearts();
  // Both hearts land on the same place, so each pixel holds twice its sprite byte, at most 78.
  expect_page(16000, hearts_at({{123, 68}, {123, 68}}));
  EXPECT_EQ(Cosine[258], -3);
}

}  // namespace
}  // namespace wave
