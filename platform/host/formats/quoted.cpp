// Shortening works on code points of UTF-8, so that a cut never splits a
// character; a byte that is not part of well-formed UTF-8 counts as one
// character and shows as \xNN, as control characters do.
#include "platform/host/formats/quoted.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace pc::host {
namespace {

// The length of the well-formed UTF-8 sequence at text[at], or 0 when the
// byte there does not begin one.
std::size_t sequence_length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  std::size_t n = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    n = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    n = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    n = 4;
  else
    return 0;
  if (at + n > text.size()) return 0;
  for (std::size_t i = 1; i < n; ++i)
    if ((static_cast<std::uint8_t>(text[at + i]) & 0xC0) != 0x80) return 0;
  return n;
}

// `text` cut into characters: a whole UTF-8 sequence, or one byte that is
// not one.
std::vector<std::string_view> characters(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n = sequence_length(text, at);
    out.push_back(text.substr(at, n == 0 ? 1 : n));
    at += n == 0 ? 1 : n;
  }
  return out;
}

void append_shown(std::string& out, std::string_view character) {
  const auto byte = static_cast<std::uint8_t>(character[0]);
  const bool printable = character.size() > 1 ? sequence_length(character, 0) == character.size()
                                              : byte >= 0x20 && byte != 0x7F && byte < 0x80;
  if (printable) {
    out += character;
    return;
  }
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02x", byte);
  out += hex;
}

}  // namespace

std::string shortened(std::string_view text, std::size_t limit) {
  static constexpr std::string_view kEllipsis = "...";
  const std::vector<std::string_view> chars = characters(text);
  std::string out;
  if (chars.size() <= limit) {
    for (const std::string_view c : chars) append_shown(out, c);
    return out;
  }
  const std::size_t room = limit > kEllipsis.size() ? limit - kEllipsis.size() : 0;
  const std::size_t head = (room + 1) / 2, tail = room - head;
  for (std::size_t i = 0; i < head; ++i) append_shown(out, chars[i]);
  out += kEllipsis;
  for (std::size_t i = chars.size() - tail; i < chars.size(); ++i) append_shown(out, chars[i]);
  return out;
}

std::string quoted(std::string_view text, std::size_t limit) {
  return "'" + shortened(text, limit) + "'";
}

}  // namespace pc::host
