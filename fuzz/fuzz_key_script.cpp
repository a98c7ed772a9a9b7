// The key-script parser and the trace reader on any text. Checked: they
// return (no crash, no runaway allocation: a script is bounded in keys), a
// failure always comes with a message, and a success yields only keys whose
// words parse back to the same key, with moments that never go back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/options/key_script.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& word) {
  std::fprintf(stderr, "fuzz_key_script: %s ('%s')\n", what, word.c_str());
  std::abort();
}

void check(bool ok, const std::vector<pc::host::ScriptKey>& keys, const std::string& error) {
  if (!ok) {
    if (error.empty()) fail("a failure without a message", "");
    return;
  }
  if (keys.size() > 100000) fail("more keys than a script may hold", std::to_string(keys.size()));
  pc::Micros last_at = 0;
  for (const pc::host::ScriptKey& k : keys) {
    if (k.at_us) {
      if (*k.at_us < last_at) fail("a moment before the one before", k.word);
      last_at = *k.at_us;
    }
    if (k.stop) {
      if (&k != &keys.back()) fail("a key after the stop", k.word);
      continue;
    }
    std::vector<pc::host::ScriptKey> again;
    std::string why;
    if (!pc::host::parse_key_script(k.word, again, why) || again.size() != 1 ||
        !(static_cast<const pc::host::KeyStroke&>(again[0]) ==
          static_cast<const pc::host::KeyStroke&>(k)) ||
        pc::host::key_word(k) != pc::host::key_word(again[0]))
      fail("a key word that does not name its key", k.word);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<pc::host::ScriptKey> keys;
  std::string error;
  check(pc::host::parse_key_script(text, keys, error), keys, error);
  keys.clear();
  error.clear();
  check(pc::host::keys_from_trace(text, keys, error), keys, error);
  return 0;
}
