// The CPU scaler: the shape of its output (blocks of nearest pixels, mixed
// seams), the same pixels on every path (whole, row by row) as the plain
// two-pass mix, and scale_changes redoing exactly the rows that depend on
// changed source rows.
#include "platform/host/picture/sharp_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/host/picture/picture_geometry.h"

namespace pc::host {
namespace {

std::vector<std::uint32_t> stripes(int w, int h, std::uint32_t a, std::uint32_t b) {
  std::vector<std::uint32_t> p(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[static_cast<std::size_t>(y * w + x)] = (x % 2) ? b : a;
  return p;
}

std::vector<std::uint32_t> noise(int w, int h, std::uint32_t seed) {
  std::vector<std::uint32_t> p(static_cast<std::size_t>(w * h));
  for (auto& v : p) {
    seed = seed * 1664525u + 1013904223u;
    v = seed >> 8;
  }
  return p;
}

// The pipeline written plainly, one output pixel at a time: the picture
// enlarged by the whole factors, sampled linearly at each output pixel's
// centre with 8-bit weights, across first, then down.
std::vector<std::uint32_t> reference_scale(const std::vector<std::uint32_t>& src, int sw, int sh,
                                           int dw, int dh) {
  const Prescale s = prescale_for(sw, sh, Rect{0, 0, dw, dh}, 1 << 15, 1 << 15);
  struct Tap {
    int a, b;
    std::uint32_t w;
  };
  const auto tap = [](int i, int src, int factor, int dst) {
    const int big = src * factor;
    const double u = std::clamp((i + 0.5) * big / dst - 0.5, 0.0, big - 1.0);
    const int k = static_cast<int>(std::floor(u));
    Tap t{k / factor, std::min(k + 1, big - 1) / factor, 0};
    if (t.a != t.b) t.w = static_cast<std::uint32_t>(std::lround((u - k) * 256));
    if (t.w == 256) t.a = t.b, t.w = 0;
    if (t.w == 0) t.b = t.a;
    return t;
  };
  const auto mix = [](std::uint32_t p, std::uint32_t q, std::uint32_t w) {
    std::uint32_t out = 0;
    for (int c = 0; c < 24; c += 8)
      out |= ((((p >> c) & 0xFF) * (256 - w) + ((q >> c) & 0xFF) * w) >> 8) << c;
    return w == 0 ? p : out;
  };
  std::vector<std::uint32_t> wide(static_cast<std::size_t>(sh * dw)),
      out(static_cast<std::size_t>(dh * dw));
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < dw; ++x) {
      const Tap t = tap(x, sw, s.x, dw);
      wide[y * dw + x] = mix(src[y * sw + t.a], src[y * sw + t.b], t.w);
    }
  for (int y = 0; y < dh; ++y) {
    const Tap t = tap(y, sh, s.y, dh);
    for (int x = 0; x < dw; ++x) out[y * dw + x] = mix(wide[t.a * dw + x], wide[t.b * dw + x], t.w);
  }
  return out;
}

TEST(SharpScaler, AWholeMultipleGivesEqualBlocksOfNearestPixels) {
  const auto src = stripes(320, 200, 0xFF0000, 0x0000FF);
  SharpScaler s;
  s.configure(320, 200, 960, 800);  // 3 x 4 exactly
  std::vector<std::uint32_t> out(960 * 800);
  s.scale(src.data(), out.data(), 960);
  for (int y = 0; y < 800; y += 37)
    for (int x = 0; x < 960; ++x)
      ASSERT_EQ(out[y * 960 + x], src[(y / 4) * 320 + x / 3]) << x << "," << y;
}

TEST(SharpScaler, AnyOtherSizeBlendsOnlyTheSeamsBetweenPixels) {
  // 320 pixels across into 1000 (3.125 each): every source pixel becomes a
  // block of pure output pixels, with at most one mixed pixel between two
  // blocks. A plain linear scale would mix nearly every pixel; nearest pixels
  // alone would give blocks of uneven width with no mixing.
  const auto src = stripes(320, 200, 0xFFFFFF, 0x000000);
  SharpScaler s;
  s.configure(320, 200, 1000, 750);
  std::vector<std::uint32_t> out(1000 * 750);
  s.scale(src.data(), out.data(), 1000);
  const std::uint32_t* row = &out[100 * 1000];
  int mixed_run = 0, pure = 0;
  for (int x = 0; x < 1000; ++x) {
    const bool is_pure = row[x] == 0xFFFFFF || row[x] == 0;
    if (is_pure) {
      ++pure;
      mixed_run = 0;
    } else {
      ASSERT_LE(++mixed_run, 1) << "two mixed pixels in a row at " << x;
      const std::uint32_t r = row[x] >> 16, g = (row[x] >> 8) & 0xFF, b = row[x] & 0xFF;
      ASSERT_TRUE(r == g && g == b) << "a grey between white and black at " << x;
    }
  }
  EXPECT_GE(pure, 2 * 320);
}

TEST(SharpScaler, WritesInsideItsRectangleOnly) {
  const std::vector<std::uint32_t> src(320 * 200, 0x123456);
  SharpScaler s;
  s.configure(320, 200, 400, 300);
  std::vector<std::uint32_t> out(500 * 300, 0xABCDEF);  // pitch wider than the rectangle
  s.scale(src.data(), out.data(), 500);
  for (int y = 0; y < 300; ++y) {
    EXPECT_EQ(out[y * 500 + 399], 0x123456u);
    EXPECT_EQ(out[y * 500 + 400], 0xABCDEFu);
  }
}

TEST(SharpScaler, GivesThePixelsOfThePlainTwoPassMixAtEverySize) {
  // Whole factors 1-4 across (the shuffles), other sizes (the mixes), odd
  // widths that leave a tail after the last group of four.
  const struct {
    int sw, sh, dw, dh;
  } sizes[] = {{320, 200, 320, 240},   {320, 200, 640, 480},   {320, 200, 960, 720},
               {320, 200, 1280, 960},  {320, 200, 1440, 1080}, {720, 400, 960, 720},
               {720, 400, 1440, 1080}, {720, 400, 333, 250},   {320, 200, 1001, 751}};
  for (const auto& z : sizes) {
    const auto src = noise(z.sw, z.sh, static_cast<std::uint32_t>(z.dw));
    SharpScaler s;
    s.configure(z.sw, z.sh, z.dw, z.dh);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(z.dw * z.dh));
    s.scale(src.data(), out.data(), z.dw);
    EXPECT_TRUE(out == reference_scale(src, z.sw, z.sh, z.dw, z.dh))
        << z.sw << "x" << z.sh << " -> " << z.dw << "x" << z.dh;
    // Row by row, two pictures one after the other through the same scaler:
    // the rows cached from the first are not taken for the second.
    for (const std::uint32_t seed : {1u, 2u}) {
      const auto next = noise(z.sw, z.sh, seed);
      std::vector<std::uint32_t> rows(out.size());
      for (int y = 0; y < z.dh; ++y)
        s.scale_row(next.data(), y, rows.data() + static_cast<std::size_t>(y * z.dw));
      EXPECT_TRUE(rows == reference_scale(next, z.sw, z.sh, z.dw, z.dh))
          << "row by row, " << z.sw << "x" << z.sh << " -> " << z.dw << "x" << z.dh;
    }
  }
}

TEST(SharpScaler, ScaleChangesRedoesTheRowsOfChangedSourceRowsOnly) {
  // 200 rows into 720 (4 times, then 800 -> 720): source row 50 reaches
  // output rows 179-183, two of them mixed with its neighbours.
  auto src = noise(320, 200, 1);
  SharpScaler s;
  s.configure(320, 200, 960, 720);
  std::vector<std::uint32_t> out(960 * 720);
  EXPECT_EQ(s.scale_changes(src.data(), out.data(), 960),
            (std::vector<SharpScaler::Band>{{0, 720}}));
  EXPECT_TRUE(s.scale_changes(src.data(), out.data(), 960).empty());

  src[50 * 320 + 7] ^= 0x00FF00;
  src[120 * 320 + 300] ^= 0x0000FF;
  const auto& bands = s.scale_changes(src.data(), out.data(), 960);
  ASSERT_EQ(bands.size(), 2u);
  for (const auto& band : bands) {
    const int first_src = static_cast<int>(band.y * 800 / 720 / 4);
    EXPECT_TRUE(first_src == 49 || first_src == 50 || first_src == 119 || first_src == 120)
        << band.y;
    EXPECT_LE(band.h, 6);
  }
  EXPECT_TRUE(out == reference_scale(src, 320, 200, 960, 720));

  // After forget() the whole rectangle is written again.
  std::fill(out.begin(), out.end(), 0);
  s.forget();
  EXPECT_EQ(s.scale_changes(src.data(), out.data(), 960).size(), 1u);
  EXPECT_TRUE(out == reference_scale(src, 320, 200, 960, 720));
}

}  // namespace
}  // namespace pc::host
