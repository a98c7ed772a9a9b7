// Shortening works on code points of UTF-8, so that a cut never splits a
// character; a byte that is not part of well-formed UTF-8 counts as one
// character and shows as \xNN, as control characters do; a character that
// shows nothing shows as \uNNNN.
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

// The length of the character at text[at]: a whole UTF-8 sequence, or one
// byte that is not part of one.
std::size_t character_length(std::string_view text, std::size_t at) {
  const std::size_t n = sequence_length(text, at);
  return n == 0 ? 1 : n;
}

// The code point of a well-formed sequence.
std::uint32_t code_point(std::string_view sequence) {
  static constexpr std::uint8_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  std::uint32_t cp = static_cast<std::uint8_t>(sequence[0]) & kLeadBits[sequence.size()];
  for (std::size_t i = 1; i < sequence.size(); ++i)
    cp = cp << 6 | (static_cast<std::uint8_t>(sequence[i]) & 0x3F);
  return cp;
}

// Characters that show nothing, or act as controls: the C1 controls (some
// terminals take U+009B as an escape), the soft hyphen, the zero-width
// spaces and joiners, the direction marks, and the byte-order mark.
bool invisible(std::uint32_t cp) {
  return (cp >= 0x80 && cp <= 0x9F) || cp == 0xAD || (cp >= 0x200B && cp <= 0x200F) ||
         (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x2064) || cp == 0xFEFF;
}

void append_shown(std::string& out, std::string_view character) {
  const auto byte = static_cast<std::uint8_t>(character[0]);
  if (character.size() > 1 && sequence_length(character, 0) == character.size()) {
    const std::uint32_t cp = code_point(character);
    if (!invisible(cp)) {
      out += character;
      return;
    }
    char hex[12];
    std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(cp));
    out += hex;
    return;
  }
  if (byte >= 0x20 && byte != 0x7F && byte < 0x80) {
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
  const std::size_t room = limit > kEllipsis.size() ? limit - kEllipsis.size() : 0;
  const std::size_t head = (room + 1) / 2, tail = room - head;
  // One pass that keeps only what is shown: the first `head` characters'
  // end, and the starts of the last `tail` characters in a ring, so that a
  // quote of a long input costs its length in time and nothing in memory.
  std::vector<std::size_t> tail_starts(tail + 1);
  std::size_t count = 0, head_end = 0;
  for (std::size_t at = 0; at < text.size(); at += character_length(text, at)) {
    tail_starts[count % tail_starts.size()] = at;
    ++count;
    if (count == head) head_end = at + character_length(text, at);
  }
  const auto append_characters = [](std::string& out, std::string_view part) {
    for (std::size_t at = 0; at < part.size(); at += character_length(part, at))
      append_shown(out, part.substr(at, character_length(part, at)));
  };
  std::string out;
  if (count <= limit) {
    append_characters(out, text);
    return out;
  }
  append_characters(out, text.substr(0, head_end));
  out += kEllipsis;
  if (tail > 0)
    append_characters(out, text.substr(tail_starts[(count - tail) % tail_starts.size()]));
  return out;
}

std::string quoted(std::string_view text, std::size_t limit) {
  return "'" + shortened(text, limit) + "'";
}

}  // namespace pc::host
