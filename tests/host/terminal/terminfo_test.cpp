// Cursor addressing from the compiled terminfo entries: the format's two
// kinds, absent and cancelled capabilities, entries cut short, and the
// search for an entry by TERM.
#include "platform/host/terminal/terminfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace pc::host {
namespace {

namespace fs = std::filesystem;

void put16(std::string& out, int v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

// An entry with `strings` string capabilities, "cup" (number 10) at
// `cup_offset` into the table (negative: absent or cancelled). The names
// and booleans take an odd number of bytes, so the pad byte is needed.
std::string entry(bool wide, int strings, int cup_offset) {
  const std::string names = "t|test";
  const std::string table = "\x1b[%i%p1%d;%p2%dH";
  std::string out;
  put16(out, wide ? 01036 : 0432);
  put16(out, static_cast<int>(names.size()) + 1);
  put16(out, 2);  // booleans
  put16(out, 3);  // numbers
  put16(out, strings);
  put16(out, static_cast<int>(table.size()) + 1);
  out += names;
  out += '\0';
  out += '\x01';  // the booleans
  out += '\0';
  out += '\0';  // pad: 12 + 7 + 2 is odd
  for (int i = 0; i < 3; ++i) {
    put16(out, 80);
    if (wide) put16(out, 0);
  }
  for (int i = 0; i < strings; ++i) put16(out, i == 10 ? cup_offset : -1);
  out += table;
  out += '\0';
  return out;
}

TEST(Terminfo, CupIsFoundInBothKindsOfEntry) {
  const struct {
    std::string bytes;
    std::optional<bool> cup;
  } cases[] = {
      {entry(false, 30, 0), true},
      {entry(true, 30, 0), true},
      {entry(false, 30, -1), false},  // absent
      {entry(false, 30, -2), false},  // cancelled
      {entry(false, 5, 0), false},    // too few strings to have it
      {entry(false, 30, 99), false},  // an offset past the table
      {entry(false, 30, 0).substr(0, 40), std::nullopt},
      {"\x1a\x01", std::nullopt},
      {std::string(64, 'x'), std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(entry_has_cursor_address(c.bytes), c.cup) << testing::PrintToString(c.bytes);
}

TEST(Terminfo, TheSystemsDumbEntryHasNoCupAndTheConsolesHas) {
  for (const auto& [name, cup] : {std::pair{"dumb", false}, {"linux", true}}) {
    const std::optional<std::string> bytes = read_terminfo_entry(name);
    if (!bytes) continue;  // not installed here
    EXPECT_EQ(entry_has_cursor_address(*bytes), cup) << name;
  }
}

TEST(Terminfo, TermIsLookedUpWhereTerminfoSaysAndUnknownTerminalsAreTakenToAddress) {
  const fs::path dir = fs::temp_directory_path() / ("terminfo_" + std::to_string(getpid()));
  fs::create_directories(dir / "n");
  fs::create_directories(dir / "77");  // the hexadecimal form of 'w'
  std::ofstream(dir / "n" / "nocup", std::ios::binary) << entry(false, 30, -1);
  std::ofstream(dir / "77" / "withcup", std::ios::binary) << entry(true, 30, 0);
  const char* before = std::getenv("TERMINFO");
  const std::string saved = before ? before : "";
  setenv("TERMINFO", dir.c_str(), 1);

  EXPECT_FALSE(has_cursor_addressing("nocup"));
  EXPECT_TRUE(has_cursor_addressing("withcup"));
  EXPECT_TRUE(has_cursor_addressing("no-such-terminal-anywhere"));
  EXPECT_FALSE(has_cursor_addressing("dumb"));
  EXPECT_FALSE(has_cursor_addressing(""));
  EXPECT_FALSE(has_cursor_addressing(nullptr));
  EXPECT_FALSE(read_terminfo_entry("../n/nocup"));

  if (before)
    setenv("TERMINFO", saved.c_str(), 1);
  else
    unsetenv("TERMINFO");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pc::host
