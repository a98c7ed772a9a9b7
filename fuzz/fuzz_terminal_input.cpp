// The terminal host's readers of what the terminal sends, on any bytes, as
// a terminal (or a program pretending to be one) could send them: the
// answers to the host's questions among typed keys, split over two reads at
// a place the first byte picks, and the key decoder on the keys left over.
// Checked: they return, and nothing comes out that did not go in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/terminal/key_decoder.h"
#include "platform/host/terminal/terminal_replies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t cut = data[0] % (bytes.size() + 1);
  pc::host::ReplyReader reader;
  std::string keys;
  reader.feed(bytes.substr(0, cut), keys);
  reader.feed(bytes.substr(cut), keys);
  reader.finish(keys);
  if (keys.size() > bytes.size()) std::abort();
  pc::host::KeyDecoder decoder;
  std::vector<pc::host::DecodedKey> out;
  decoder.feed(keys, 1000, out);
  decoder.tick(1000 + pc::host::KeyDecoder::kEscTimeoutUs, out);
  if (out.size() > keys.size()) std::abort();
  return 0;
}
