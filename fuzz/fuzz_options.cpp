// The launcher's command line on any arguments: the input split at NUL bytes
// into argv. Checked: it returns, and a failure always comes with a message.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/options/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      if (args.size() == 64) break;
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());

  static constexpr std::string_view kHosts[] = {"window", "terminal", "headless"};
  pc::host::LaunchOptions options;
  std::string error;
  if (!pc::host::parse_options(static_cast<int>(argv.size()), argv.data(), kHosts, options,
                               error) &&
      error.empty()) {
    std::fprintf(stderr, "fuzz_options: a failure without a message\n");
    std::abort();
  }
  return 0;
}
