// Key names and US-layout scan codes.
#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace pc {
namespace {

// Checks the lookups that turn key names and characters into key presses, and the mapping of code
// page 437 to Unicode and UTF-8. A key press pairs a character with a scan code; keys without a
// character, such as the arrows, have character 0. Shifted and plain characters share a scan code:
// '5' and '%' both give 06h.
TEST(KeysTest, NamesGiveTheirCharacterAndScanCode) {
  const struct {
    std::string_view name;
    KeyPress key;
  } cases[] = {
      {"enter", {13, 0x1C}}, {"esc", {27, 0x01}},  {"up", {0, 0x48}},        {"down", {0, 0x50}},
      {"left", {0, 0x4B}},   {"right", {0, 0x4D}}, {"home", {0, 0x47}},      {"end", {0, 0x4F}},
      {"pgup", {0, 0x49}},   {"pgdn", {0, 0x51}},  {"ins", {0, 0x52}},       {"del", {0, 0x53}},
      {"space", {32, 0x39}}, {"tab", {9, 0x0F}},   {"backspace", {8, 0x0E}}, {"f1", {0, 0x3B}},
      {"f2", {0, 0x3C}},     {"f5", {0, 0x3F}},    {"f9", {0, 0x43}},        {"f10", {0, 0x44}},
      {"f11", {0, 0x85}},    {"f12", {0, 0x86}},   {"a", {'a', 0x1E}},       {"Z", {'Z', 0x2C}},
      {"5", {'5', 0x06}},    {"%", {'%', 0x06}},   {"?", {'?', 0x35}},       {"~", {'~', 0x29}},
      {"\"", {'"', 0x28}}};
  for (const auto& c : cases) {
    const auto key = key_for_name(c.name);
    ASSERT_TRUE(key) << c.name;
    EXPECT_EQ(*key, c.key) << c.name;
  }
  // A name has to match as a whole: a valid start as in "enterx", a leading zero or a number
  // beyond f12 gives no key.
  for (std::string_view bad : {"", "f0", "f13", "f01", "enterx", "ctrl-break", "ab"}) {
    EXPECT_FALSE(key_for_name(bad)) << bad;
  }
}

TEST(KeysTest, EveryPrintableCharacterHasAKey) {
  for (char c = ' '; c < 0x7F; ++c) EXPECT_TRUE(key_for_char(c)) << c;
  EXPECT_FALSE(key_for_char(1));
  EXPECT_EQ(key_for_char(13)->scan, 0x1C);
  // Both lookups must agree on the character and the scan code, so text and named keys type the
  // same press.
  for (const char* name : {"enter", "esc", "tab", "backspace", "space"}) {
    const auto named = key_for_name(name);
    ASSERT_TRUE(named) << name;
    EXPECT_EQ(key_for_char(static_cast<char>(named->ch)), named) << name;
  }
}

TEST(Cp437Test, MapsToUnicodeAndUtf8) {
  EXPECT_EQ(cp437_to_unicode(0x00), U' ');
  EXPECT_EQ(cp437_to_unicode(0x01), U'\u263A');
  EXPECT_EQ(cp437_to_unicode('A'), U'A');
  EXPECT_EQ(cp437_to_unicode(0x7F), U'\u2302');
  EXPECT_EQ(cp437_to_unicode(0x82), U'\u00E9');
  EXPECT_EQ(cp437_to_unicode(0xB0), U'\u2591');
  EXPECT_EQ(cp437_to_unicode(0xC4), U'\u2500');
  EXPECT_EQ(cp437_to_unicode(0xDB), U'\u2588');
  EXPECT_EQ(cp437_to_unicode(0xE1), U'\u00DF');
  EXPECT_EQ(cp437_to_unicode(0xFE), U'\u25A0');
  EXPECT_EQ(cp437_to_unicode(0xFF), U'\u00A0');
  std::string s;
  // One character for each UTF-8 length, 1 to 4 bytes, appended to the same string: 10 bytes in
  // all.
  for (char32_t c : {U'A', U'\u00E9', U'\u2588', U'\U0001F600'}) append_utf8(s, c);
  EXPECT_EQ(s, "A\xC3\xA9\xE2\x96\x88\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace pc
