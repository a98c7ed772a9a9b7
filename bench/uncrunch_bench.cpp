// UncrunchScreen of each stored picture as its caller draws it: the title at
// the top of the screen, each viewer's picture at its first position and the
// newsletter (the longest stream) also at its lowest, where most rows drop.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "infoview/screens.h"
#include "infoview/uncrunch.h"
#include "platform/services.h"

namespace {

void BM_Uncrunch(benchmark::State& state, const std::uint8_t* screen, std::uint16_t length,
                 std::int16_t top_line) {
  pc::Services services;
  pc::ServicesScope scope(services);
  const auto destination = static_cast<std::int16_t>(80 * (top_line - 1));
  for (auto _ : state) {
    infoview::UncrunchScreen(screen, destination, length);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * length);
}

BENCHMARK_CAPTURE(BM_Uncrunch, TitleScreen, infoview::TitleScreen, infoview::kTitleScreenSize, 1);
BENCHMARK_CAPTURE(BM_Uncrunch, NewsletterScreen, infoview::NewsletterScreen,
                  infoview::kNewsletterScreenSize, 1);
BENCHMARK_CAPTURE(BM_Uncrunch, NewsletterScreenLowest, infoview::NewsletterScreen,
                  infoview::kNewsletterScreenSize, -55);
BENCHMARK_CAPTURE(BM_Uncrunch, MemberScreen, infoview::MemberScreen, infoview::kMemberScreenSize,
                  1);
BENCHMARK_CAPTURE(BM_Uncrunch, BoardScreen, infoview::BoardScreen, infoview::kBoardScreenSize, 1);

}  // namespace
