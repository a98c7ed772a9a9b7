// Parsing a key script whose every key has its moment (@MS and +MS in turns),
// at several lengths: the time a key stays the same as the script grows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/host/options/key_script.h"

namespace {

void BM_KeyScriptOfMoments(benchmark::State& state) {
  std::string text;
  for (std::int64_t i = 1; i <= state.range(0); ++i)
    text += (i % 2 ? "@" + std::to_string(10 * i) : "+5") + " a ";
  for (auto _ : state) {
    std::vector<pc::host::ScriptKey> keys;
    std::string error;
    if (!pc::host::parse_key_script(text, keys, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(keys.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_KeyScriptOfMoments)->Arg(1000)->Arg(10000)->Arg(99999)->Unit(benchmark::kMillisecond);

}  // namespace
