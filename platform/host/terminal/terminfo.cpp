// The compiled terminfo format: a header of six little-endian 16-bit numbers
// (magic, size of the names, number of booleans, of numbers, of strings,
// size of the string table), the names, the booleans, a pad byte to an even
// offset, the numbers (2 bytes each, or 4 with the 32-bit magic), the
// strings' offsets into the table (2 bytes each; negative: absent or
// cancelled), the table. "cup" is string number 10.
#include "platform/host/terminal/terminfo.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace pc::host {
namespace {

constexpr int kLegacyMagic = 0432;
constexpr int kWideMagic = 01036;
constexpr int kCursorAddress = 10;
constexpr std::size_t kMaxEntryBytes = 65536;

// Signed, so that FF FF reads as -1, an absent string. Each byte passes through uint8_t first, or
// a low byte of 0x80 and up would sign-extend over the high one. The caller ensures that at + 1 is
// in range.
int le16(std::string_view bytes, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                   static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

std::optional<std::string> read_small_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  bytes.resize(kMaxEntryBytes);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A shorter file ends the read early; gcount() tells how many bytes are real. A longer one is
  // cut at the limit.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// Tries the folder named by the first letter, then the one named by its code in hex: "xterm" is
// sought as x/xterm, then 78/xterm. `term` must not be empty.
std::optional<std::string> entry_in(const std::string& dir, std::string_view term) {
  static const char* const kHex = "0123456789abcdef";
  const auto first = static_cast<unsigned char>(term[0]);
  const std::string name(term);
  if (auto bytes = read_small_file(dir + "/" + std::string(1, term[0]) + "/" + name)) return bytes;
  const char hex[3] = {kHex[first >> 4], kHex[first & 15], 0};
  return read_small_file(dir + "/" + hex + "/" + name);
}

// The order is the priority, since the first folder holding the entry wins: TERMINFO, the home
// folder, TERMINFO_DIRS, then the system's folders unless an empty entry in the list placed them
// earlier.
std::vector<std::string> terminfo_dirs() {
  static const char* const kSystem[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  std::vector<std::string> dirs;
  if (const char* own = std::getenv("TERMINFO"); own && *own) dirs.emplace_back(own);
  if (const char* home = std::getenv("HOME"); home && *home)
    dirs.push_back(std::string(home) + "/.terminfo");
  bool system_added = false;
  if (const char* list = std::getenv("TERMINFO_DIRS"); list && *list) {
    std::string_view rest = list;
    for (;;) {
      const std::size_t colon = rest.find(':');
      // With no colon left, substr() takes the whole rest, so a trailing colon still yields one
      // last empty entry.
      const std::string_view dir = rest.substr(0, colon);
      if (!dir.empty()) {
        dirs.emplace_back(dir);
      } else if (!system_added) {  // an empty entry stands for the system's folders
        dirs.insert(dirs.end(), std::begin(kSystem), std::end(kSystem));
        system_added = true;
      }
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  if (!system_added) dirs.insert(dirs.end(), std::begin(kSystem), std::end(kSystem));
  return dirs;
}

}  // namespace

// No value means that the bytes are not a well-formed entry, which is distinct from false, an
// entry without "cup".
std::optional<bool> entry_has_cursor_address(std::string_view entry) {
  if (entry.size() < 12) return std::nullopt;
  const int magic = le16(entry, 0);
  if (magic != kLegacyMagic && magic != kWideMagic) return std::nullopt;
  const int names = le16(entry, 2), bools = le16(entry, 4), numbers = le16(entry, 6),
            strings = le16(entry, 8), table = le16(entry, 10);
  // A negative size would turn huge in the casts to size_t below.
  if (names < 0 || bools < 0 || numbers < 0 || strings < 0 || table < 0) return std::nullopt;
  std::size_t at = 12 + static_cast<std::size_t>(names) + static_cast<std::size_t>(bools);
  // The numbers start at an even offset: 12 + 25 + 38 = 75 becomes 76.
  at += at % 2;
  at += static_cast<std::size_t>(numbers) * (magic == kWideMagic ? 4 : 2);
  const std::size_t table_at = at + static_cast<std::size_t>(strings) * 2;
  // The string offsets lie before the table, so this check also bounds the read of the "cup"
  // offset below.
  if (table_at + static_cast<std::size_t>(table) > entry.size()) return std::nullopt;
  // An entry may stop before "cup", which needs at least 11 strings.
  if (strings <= kCursorAddress) return false;
  const int offset = le16(entry, at + 2 * kCursorAddress);
  return offset >= 0 && offset < table;
}

std::optional<std::string> read_terminfo_entry(std::string_view term) {
  // The name becomes part of a path, so one that could lead out of the terminfo folders is
  // refused.
  if (term.empty() || term.find('/') != std::string_view::npos || term == "." || term == "..")
    return std::nullopt;
  for (const std::string& dir : terminfo_dirs())
    if (auto bytes = entry_in(dir, term)) return bytes;
  return std::nullopt;
}

// Doubt counts as yes: a missing or malformed entry gives true, and only an unset, empty or "dumb"
// name, or a well-formed entry without "cup", gives false.
bool has_cursor_addressing(const char* term) {
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) return false;
  const std::optional<std::string> entry = read_terminfo_entry(term);
  if (!entry) return true;
  return entry_has_cursor_address(*entry).value_or(true);
}

}  // namespace pc::host
