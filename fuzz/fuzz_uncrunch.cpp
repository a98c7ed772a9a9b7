// UncrunchScreen on any stream. Input: the destination (two bytes, little
// endian, signed), then the stream, whose whole rest is the length; libFuzzer's
// buffer ends exactly there, so a read past the length is caught.
//
// Checked: the decoder writes nothing outside the 4000 bytes of the visible
// page, and, for streams that end on a complete code, writes what a plain
// reading of the format's code table writes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "infoview/uncrunch.h"
#include "platform/services.h"

namespace {

constexpr std::size_t kPageBytes = 4000;

std::uint8_t sentinel(std::size_t i) { return static_cast<std::uint8_t>(i * 7 + 3); }

// The code table read plainly: 16-bit signed positions, cells outside the page
// dropped. Returns false when the stream ends inside a run code (what such a
// code writes is the decoder's choice).
bool reference(const std::uint8_t* s, std::int16_t destination, std::uint16_t length,
               std::array<std::uint8_t, 0x10000>& text) {
  std::uint8_t attr = 0;
  std::int16_t line = destination, pos = destination;
  const auto put = [&](std::uint8_t ch) {
    if (pos >= 0 && pos < 2000) {
      text[2 * pos] = ch;
      text[2 * pos + 1] = attr;
    }
    pos = static_cast<std::int16_t>(pos + 1);
  };
  std::size_t i = 0;
  while (i < length) {
    const std::uint8_t c = s[i++];
    if (c >= 32) {
      put(c);
    } else if (c < 16) {
      attr = static_cast<std::uint8_t>((attr & 0xF0) | c);
    } else if (c < 24) {
      attr = static_cast<std::uint8_t>((attr & 0x8F) | (c - 16) << 4);
    } else if (c == 24) {
      line = static_cast<std::int16_t>(line + 80);
      pos = line;
    } else if (c == 25 || c == 26) {
      const std::size_t operands = c == 25 ? 1 : 2;
      if (length - i < operands) return false;
      const int n = s[i];
      const std::uint8_t ch = c == 25 ? ' ' : s[i + 1];
      i += operands;
      for (int k = 0; k <= n; ++k) put(ch);
    } else if (c == 27) {
      attr ^= 0x80;
    }
  }
  return true;
}

void fail(const char* what, std::size_t at) {
  std::fprintf(stderr, "fuzz_uncrunch: %s at text byte %zu\n", what, at);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size - 2 > 0xFFFF) return 0;
  const auto destination = static_cast<std::int16_t>(data[0] | data[1] << 8);
  const std::uint8_t* stream = data + 2;
  const auto length = static_cast<std::uint16_t>(size - 2);

  static pc::Services services;
  static pc::ServicesScope scope(services);
  pc::Machine& machine = services.machine;
  static const std::array<std::uint8_t, 0x10000> before = [] {
    std::array<std::uint8_t, 0x10000> a{};
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = sentinel(i);
    return a;
  }();
  auto& text = machine.vga.text;
  std::memcpy(text.data(), before.data(), before.size());

  infoview::UncrunchScreen(stream, destination, length);

  if (std::memcmp(text.data() + kPageBytes, before.data() + kPageBytes,
                  before.size() - kPageBytes) != 0) {
    std::size_t i = kPageBytes;
    while (text[i] == before[i]) ++i;
    fail("a write outside the visible page", i);
  }
  static std::array<std::uint8_t, 0x10000> expected;
  std::memcpy(expected.data(), before.data(), kPageBytes);
  if (reference(stream, destination, length, expected) &&
      std::memcmp(text.data(), expected.data(), kPageBytes) != 0) {
    std::size_t i = 0;
    while (text[i] == expected[i]) ++i;
    fail("a cell unlike the code table's", i);
  }
  return 0;
}
