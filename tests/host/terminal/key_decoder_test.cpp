// Terminal bytes become the PC keys a user pressed.
#include "platform/host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace pc::host {
namespace {

// Feeds terminal bytes to a KeyDecoder and compares the keys that come out with expected ones
// built by small helpers. decode() takes a string through a fresh decoder and then past the Esc
// timeout, while the last tests call feed and tick themselves to check the times. The code page
// 437 round trip is tested here too, as typed characters beyond ASCII depend on it.
DecodedKey pressed(KeyPress k) { return DecodedKey{{false, k}, false}; }
DecodedKey key(const char* name) { return pressed(*key_for_name(name)); }
DecodedKey ch(char c) { return pressed(*key_for_char(c)); }

// The tick settles what feed has to leave open: a lone Esc is a key only once nothing has followed
// it in time. The start time of 1000 is arbitrary; just the difference counts.
std::vector<DecodedKey> decode(std::string_view bytes) {
  KeyDecoder d;
  std::vector<DecodedKey> out;
  d.feed(bytes, 1000, out);
  d.tick(1000 + KeyDecoder::kEscTimeoutUs, out);
  return out;
}

struct Case {
  const char* bytes;
  std::vector<DecodedKey> keys;
};

TEST(KeyDecoder, TerminalSequencesBecomePcKeys) {
  const Case cases[] = {
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {key("up"), key("down"), key("right"), key("left")}},
      {"\x1bOA\x1bOD", {key("up"), key("left")}},  // application cursor mode
      {"\x1b[1;5C", {key("right")}},               // with a modifier
      {"\x1b[H\x1b[F\x1b[1~\x1b[4~", {key("home"), key("end"), key("home"), key("end")}},
      {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {key("pgup"), key("pgdn"), key("ins"), key("del")}},
      {"\x1bOP\x1b[15~\x1b[24~\x1b[[A", {key("f1"), key("f5"), key("f12"), key("f1")}},
      {"\r", {key("enter")}},
      {"\x7f\t", {key("backspace"), key("tab")}},
      {"aZ7 ", {ch('a'), ch('Z'), ch('7'), key("space")}},
      {"\x1b", {key("esc")}},
      {"\x1b\x1b[A", {key("esc"), key("up")}},
      {"\x1bq", {key("esc"), ch('q')}},
      {"\x03", {DecodedKey{{true, {}}, false}}},
      {"\x01", {pressed(KeyPress{0x01, key_for_char('a')->scan})}},
      {"\x1a", {DecodedKey{{}, false, true}}},     // Ctrl-Z suspends
      {"\x1b[Z", {pressed(KeyPress{0, 0x0F})}},    // Shift-Tab
      {"\xc3\xa9", {pressed(KeyPress{0x82, 0})}},  // é, code page 437 82h
      {"\x1b[?62;22c", {DecodedKey{{}, true}}},    // a device attributes reply
      {"\x1b[12;40R", {}},                         // a report that is no key
      // Strings (late answers to the host's questions) are dropped whole...
      {"\x1b_Gi=31;OK\x1b\\a", {ch('a')}},
      {"\x1bP>|XTerm(379)\x1b\\\x1b]11;rgb:0/0/0\a", {}},
      // ...but one that never ends was typed: Alt+Shift+P and a key.
      {"\x1bPq", {key("esc"), ch('P'), ch('q')}},
  };
  // The message skips the first byte, which is often an Esc that would make the terminal act on
  // what follows.
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << "bytes: " << c.bytes + 1;
}

TEST(KeyDecoder, EachCharacterBeyondAsciiTypesItsCodePage437Code) {
  // These keys carry scan code 0, as they stand for a character and not for a key of the keyboard.
  for (int code = 0x80; code <= 0xFF; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    std::string bytes;
    append_utf8(bytes, cp437_to_unicode(c));
    EXPECT_EQ(decode(bytes), std::vector<DecodedKey>{pressed(KeyPress{c, 0})}) << code;
  }
  // The glyphs of 01h-1Fh and 7Fh are no typed characters.
  EXPECT_EQ(decode("\u263A\u2302"), std::vector<DecodedKey>{});
}

// The way back works only if no two of these codes share a glyph.
TEST(Cp437, EachCodeComesBackFromItsGlyph) {
  for (int code = 1; code <= 0xFF; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(c)), c) << code;
  }
  EXPECT_EQ(unicode_to_cp437(U' '), 0x20);
  // A capital A with a grave accent is not in code page 437.
  EXPECT_EQ(unicode_to_cp437(U'\u00C0'), std::nullopt);
}

TEST(KeyDecoder, ALoneEscWaitsForItsTimeoutThenIsTheEscKey) {
  KeyDecoder d;
  std::vector<DecodedKey> out;
  d.feed("\x1b", 1000, out);
  EXPECT_TRUE(out.empty());
  ASSERT_TRUE(d.deadline_us());
  EXPECT_EQ(*d.deadline_us(), 1000 + KeyDecoder::kEscTimeoutUs);
  // One microsecond before the deadline nothing may come out; at the deadline itself the key is
  // given.
  d.tick(1000 + KeyDecoder::kEscTimeoutUs - 1, out);
  EXPECT_TRUE(out.empty());
  d.tick(1000 + KeyDecoder::kEscTimeoutUs, out);
  EXPECT_EQ(out, std::vector<DecodedKey>{key("esc")});
  // With nothing pending there is no deadline, so a caller has no reason to wake up.
  EXPECT_FALSE(d.deadline_us());
}

TEST(KeyDecoder, ASequenceSplitOverReadsIsOneKey) {
  KeyDecoder d;
  std::vector<DecodedKey> out;
  d.feed("\x1b", 1000, out);
  d.feed("[", 2000, out);
  d.feed("6", 3000, out);
  EXPECT_TRUE(out.empty());
  // One read may end a key and bring the next one: '~' completes ESC[6~ and 'x' stands for itself.
  d.feed("~x", 4000, out);
  EXPECT_EQ(out, (std::vector<DecodedKey>{key("pgdn"), ch('x')}));
}

TEST(KeyDecoder, AnEscapeSequenceCutShortByTheTimeoutGivesEscAndItsBytes) {
  KeyDecoder d;
  std::vector<DecodedKey> out;
  d.feed("\x1b[", 1000, out);
  d.tick(1000 + KeyDecoder::kEscTimeoutUs, out);
  // Without its final byte this is no sequence, so it counts as what a user typed: Esc and then
  // '['.
  EXPECT_EQ(out, (std::vector<DecodedKey>{key("esc"), ch('[')}));
}

}  // namespace
}  // namespace pc::host
