// The key-script parser on any text. Checked: it returns (no crash, no
// runaway allocation: a script is bounded in keys), a failure always comes
// with a message, and a success yields only keys the script language names.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/options/options.h"
#include "platform/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  std::vector<pc::host::ScriptKey> keys;
  std::string error;
  if (!pc::host::parse_key_script(script, keys, error)) {
    if (error.empty()) {
      std::fprintf(stderr, "fuzz_key_script: a failure without a message\n");
      std::abort();
    }
    return 0;
  }
  if (keys.size() > 100000) {
    std::fprintf(stderr, "fuzz_key_script: %zu keys from %zu bytes\n", keys.size(), size);
    std::abort();
  }
  for (const pc::host::ScriptKey& k : keys) {
    if (k.ctrl_break) continue;
    const auto named = pc::key_for_name(k.word);
    if (!named || !(*named == k.key)) {
      std::fprintf(stderr, "fuzz_key_script: key word '%s' does not name its key\n",
                   k.word.c_str());
      std::abort();
    }
  }
  return 0;
}
