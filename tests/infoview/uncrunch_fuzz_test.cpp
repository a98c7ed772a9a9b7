// Arbitrary streams, destinations and lengths: the decoder writes nothing
// outside the 2000 cells of the text page, and reads nothing past `length`.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "infoview/uncrunch.h"
#include "tests/infoview/text_page.h"

namespace {

using screens_test::TextPage;

// Streams rich in codes, so that runs, line codes and cut-off runs are common.
std::vector<std::uint8_t> random_stream(std::mt19937& rng, std::size_t size) {
  std::uniform_int_distribution<int> kind(0, 9), any(0, 255), code(0, 31);
  std::vector<std::uint8_t> s(size);
  for (auto& b : s) b = static_cast<std::uint8_t>(kind(rng) < 4 ? code(rng) : any(rng));
  return s;
}

std::int16_t random_destination(std::mt19937& rng) {
  std::uniform_int_distribution<int> kind(0, 3), near(-2200, 2200), any(-32768, 32767);
  switch (kind(rng)) {
    case 0:
      return static_cast<std::int16_t>(any(rng));
    case 1:
      return static_cast<std::int16_t>(-80 * std::uniform_int_distribution<int>(0, 60)(rng));
    default:
      return static_cast<std::int16_t>(near(rng));
  }
}

TEST(UncrunchScreenFuzz, StaysInsideThePageAndTheStream) {
  std::mt19937 rng(0x2E1);
  TextPage exact_page;
  const auto planes_before = exact_page.vga().planes;
  std::vector<std::uint8_t> exact_cells, guarded_cells;
  for (int iteration = 0; iteration < 3000; ++iteration) {
    const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 400)(rng);
    const std::vector<std::uint8_t> stream = random_stream(rng, size);
    const std::int16_t destination = random_destination(rng);

    // The stream at the very end of its own allocation: ASan sees any read past it.
    exact_page.clear();
    infoview::UncrunchScreen(stream.data(), destination, static_cast<std::uint16_t>(size));
    ASSERT_TRUE(exact_page.beyond_page_untouched())
        << "iteration " << iteration << ": a write left the page";
    exact_cells.assign(exact_page.vga().text.begin(), exact_page.vga().text.begin() + 4000);

    // The same bytes followed by runs that would write if they were read.
    std::vector<std::uint8_t> guarded = stream;
    for (int i = 0; i < 64; ++i) guarded.insert(guarded.end(), {26, 255, 'Z', 24});
    exact_page.clear();
    infoview::UncrunchScreen(guarded.data(), destination, static_cast<std::uint16_t>(size));
    guarded_cells.assign(exact_page.vga().text.begin(), exact_page.vga().text.begin() + 4000);
    ASSERT_EQ(exact_cells, guarded_cells)
        << "iteration " << iteration << ": bytes past the length changed the picture";
  }
  // The planar window is another memory: nothing may reach it.
  EXPECT_TRUE(exact_page.vga().planes == planes_before);
}

}  // namespace
