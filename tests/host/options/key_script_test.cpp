// The key script: what each word becomes, its moments and its stop, the keys
// of a trace, key files, and that every bad word or line is named in the
// message; the words written for a key or a moment parse back to the same.
#include "platform/host/options/key_script.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/formats/exact_ms.h"
#include "platform/host/formats/trace_reader.h"
#include "platform/keys.h"
#include "tests/host/temp_dir.h"

namespace pc::host {
namespace {

constexpr Micros kMs = 1000;

std::vector<ScriptKey> script(std::string_view text) {
  std::vector<ScriptKey> keys;
  std::string error;
  EXPECT_TRUE(parse_key_script(text, keys, error)) << error;
  return keys;
}

TEST(KeyScript, KeyWordsBecomeBufferedKeys) {
  const auto keys = script(
      "enter esc up down left right home end pgup pgdn ins del space tab "
      "backspace f1 f12 a Z 7 ~ * 0x1E01 0X0f00 0xe0ff");
  ASSERT_EQ(keys.size(), 25u);
  EXPECT_EQ(keys[0].key, (KeyPress{13, scan::kEnter}));
  EXPECT_EQ(keys[1].key, (KeyPress{27, scan::kEsc}));
  EXPECT_EQ(keys[2].key, (KeyPress{0, scan::kUp}));
  EXPECT_EQ(keys[15].key, (KeyPress{0, scan::kF1}));
  EXPECT_EQ(keys[16].key, (KeyPress{0, scan::kF12}));
  EXPECT_EQ(keys[17].key.ch, 'a');
  EXPECT_EQ(keys[18].key.ch, 'Z');
  EXPECT_EQ(keys[21].key.ch, '*');
  EXPECT_EQ(keys[22].key, (KeyPress{0x01, 0x1E}));  // Ctrl+A: the scan code is the high byte
  EXPECT_EQ(keys[23].key, kBackTab);
  EXPECT_EQ(keys[24].key, (KeyPress{0xFF, 0xE0}));
  for (const ScriptKey& k : keys) {
    EXPECT_FALSE(k.delay_us || k.at_us || k.ctrl_break || k.stop) << k.word;
  }
  EXPECT_EQ(keys[3].word, "down");
}

TEST(KeyScript, DelaysRepeatsAndCtrlBreak) {
  const auto keys = script("  +46000 right\tenter +0 down*3 ctrl-break +250.5 esc*2 ");
  ASSERT_EQ(keys.size(), 8u);
  EXPECT_EQ(keys[0].delay_us, 46000 * kMs);
  EXPECT_EQ(keys[0].key, (KeyPress{0, scan::kRight}));
  EXPECT_FALSE(keys[1].delay_us);
  // The delay belongs to the first key of a repeat.
  EXPECT_EQ(keys[2].delay_us, 0u);
  EXPECT_FALSE(keys[3].delay_us);
  EXPECT_FALSE(keys[4].delay_us);
  EXPECT_EQ(keys[4].key, (KeyPress{0, scan::kDown}));
  EXPECT_TRUE(keys[5].ctrl_break);
  EXPECT_EQ(keys[6].delay_us, 250500u);
  EXPECT_EQ(keys[6].key.ch, 27);
  EXPECT_FALSE(keys[7].delay_us);
  // A lone "+" is the plus key, "+*2" two of them, and "**2" is two stars;
  // "+10 +*2" delays the first of the two pluses. "@" likewise.
  const auto plus = script("+ **2 +*2 +10 +*2 @ @*2");
  ASSERT_EQ(plus.size(), 10u);
  EXPECT_EQ(plus[0].key.ch, '+');
  EXPECT_EQ(plus[2].key.ch, '*');
  EXPECT_EQ(plus[3].key.ch, '+');
  EXPECT_EQ(plus[4].key.ch, '+');
  EXPECT_FALSE(plus[4].delay_us);
  EXPECT_EQ(plus[5].key.ch, '+');
  EXPECT_EQ(plus[5].delay_us, 10 * kMs);
  EXPECT_FALSE(plus[6].delay_us);
  for (int i = 7; i < 10; ++i) {
    EXPECT_EQ(plus[i].key.ch, '@');
    EXPECT_FALSE(plus[i].at_us);
  }
  EXPECT_TRUE(script("").empty());
}

TEST(KeyScript, MomentsAndTheStop) {
  const struct {
    const char* script;
    std::vector<std::string> words;          // each key's word
    std::vector<std::optional<Micros>> at;   // its moment
    std::vector<std::optional<Micros>> gap;  // its delay
  } cases[] = {
      {"@46000 right", {"right"}, {46000 * kMs}, {{}}},
      {"@0.001 a @0.001 b", {"a", "b"}, {1, 1}, {{}, {}}},  // two keys at one moment
      {"@1234.5 a*2 +0.25 b", {"a", "a", "b"}, {1234500, {}, {}}, {{}, {}, 250}},
      // A key that waits for the program arrives no earlier than the key
      // before it: @100 after it is fine.
      {"@100 a b @100 c", {"a", "b", "c"}, {100 * kMs, {}, 100 * kMs}, {{}, {}, {}}},
      {"+50 a +50 b @100 c", {"a", "b", "c"}, {{}, {}, 100 * kMs}, {50 * kMs, 50 * kMs, {}}},
      {"a @4294967295 stop", {"a", "stop"}, {{}, 4294967295 * kMs}, {{}, {}}},
      {"+5 stop", {"stop"}, {{}}, {5 * kMs}},
  };
  for (const auto& c : cases) {
    const auto keys = script(c.script);
    ASSERT_EQ(keys.size(), c.words.size()) << c.script;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(keys[i].word, c.words[i]) << c.script << " #" << i;
      EXPECT_EQ(keys[i].at_us, c.at[i]) << c.script << " #" << i;
      EXPECT_EQ(keys[i].delay_us, c.gap[i]) << c.script << " #" << i;
      EXPECT_EQ(keys[i].stop, c.words[i] == "stop") << c.script << " #" << i;
    }
  }
}

TEST(KeyScript, ALookPutsTheMomentsKeyAtTheProgramsNthLookThere) {
  const struct {
    const char* script;
    std::vector<std::string> words;
    std::vector<int> looks;
  } cases[] = {
      {"@100 look:2 a", {"a"}, {2}},
      {"+5 look:1 ctrl-break b", {"ctrl-break", "b"}, {1, 0}},
      {"@1 look:3 x*3 @2 y", {"x", "x", "x", "y"}, {3, 0, 0, 0}},
      {"@7 look:1000000000 a", {"a"}, {1000000000}},
  };
  for (const auto& c : cases) {
    const auto keys = script(c.script);
    ASSERT_EQ(keys.size(), c.words.size()) << c.script;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(keys[i].word, c.words[i]) << c.script << " #" << i;
      EXPECT_EQ(keys[i].look, c.looks[i]) << c.script << " #" << i;
    }
  }
  EXPECT_EQ(look_word(12), "look:12");
}

TEST(KeyScript, BadWordsAreNamed) {
  const struct {
    const char* script;
    const char* named;
  } cases[] = {
      {"enter entr", "'entr'"},
      {"ab", "'ab'"},
      {"f0", "'f0'"},
      {"f13", "'f13'"},
      {"ctrl-c", "'ctrl-c'"},
      {"a*0", "'a*0'"},
      {"a*10001", "'a*10001'"},
      {"a*99999999999999999999", "'a*99999999999999999999'"},
      {"a*", "'a*'"},
      {"x*3y", "'x*3y'"},
      {"+12x a", "'+12x'"},
      {"+-5 a", "'+-5'"},
      {"+99999999999 a", "'+99999999999'"},
      {"+1.2345 a", "'+1.2345'"},
      {"+10 +20 a", "'+20'"},
      {"a +10", "'+10'"},
      {"\x01", "'\\x01'"},  // named, not sent to the terminal
      // Moments.
      {"@12.3456 a", "'@12.3456'"},
      {"@-1 a", "'@-1'"},
      {"@1e3 a", "'@1e3'"},
      {"@1. a", "'@1.'"},
      {"@.5 a", "'@.5'"},
      {"@4294967296 a", "'@4294967296'"},
      {"@100 a @99.999 b", "'@99.999'"},  // earlier than the key before
      {"+100 a +1 b @100.5 c", "'@100.5'"},
      {"@100 a b +0 c @99 d", "'@99'"},
      {"@5 +5 a", "'+5'"},
      {"+5 @5 a", "'@5'"},
      {"a @5", "'@5'"},
      // The stop.
      {"stop", "'stop'"},
      {"a stop", "'stop'"},
      {"+5 stop*2", "'stop*2'"},
      {"+5 stop a", "'a'"},
      {"@5 stop @6 a", "'@6'"},
      // Looks.
      {"look:1 a", "'look:1'"},
      {"a look:1 b", "'look:1'"},
      {"@5 look:0 a", "'look:0'"},
      {"@5 look:x a", "'look:x'"},
      {"@5 look: a", "'look:'"},
      {"@5 look:1000000001 a", "'look:1000000001'"},
      {"@5 look:1 look:2 a", "'look:2'"},
      {"@5 look:1", "'@5'"},
      {"@5 look:1 stop", "'stop'"},
      // Key codes.
      {"0x0000", "'0x0000'"},
      {"0x1e0", "'0x1e0'"},
      {"0x1e011", "'0x1e011'"},
      {"0x1g01", "'0x1g01'"},
      {"0x-1e0", "'0x-1e0'"},
  };
  for (const auto& c : cases) {
    std::vector<ScriptKey> keys;
    std::string error;
    EXPECT_FALSE(parse_key_script(c.script, keys, error)) << c.script;
    EXPECT_NE(error.find(c.named), std::string::npos) << c.script << " -> " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.script << " -> " << error;
    EXPECT_TRUE(keys.empty()) << c.script;
  }
}

TEST(KeyScript, AMomentOfTheRightFormButTooLargeSaysTheLimit) {
  const struct {
    const char* script;
    const char* says;
  } cases[] = {
      {"@4294967296 a", "bad moment '@4294967296' in the key script: at most 4294967295 ms"},
      {"+4294967296.5 a", "bad delay '+4294967296.5' in the key script: at most 4294967295 ms"},
      {"@99999999999999999999999 a", "at most 4294967295 ms"},
      {"@-5 a", "expected @MS, MS milliseconds with at most three decimals"},
      {"+5.1234 a", "expected +MS, MS milliseconds with at most three decimals"},
  };
  for (const auto& c : cases) {
    std::vector<ScriptKey> keys;
    std::string error;
    EXPECT_FALSE(parse_key_script(c.script, keys, error)) << c.script;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.script << " -> " << error;
  }
}

// 99,999 keys each at its own moment: every moment is still checked against
// the one before (bench/key_script_bench.cpp times it).
TEST(KeyScript, AScriptOfManyMomentsChecksEachAgainstTheOneBefore) {
  std::string text;
  for (int i = 1; i < 99999; ++i) text += (i % 2 ? "@" + std::to_string(10 * i) : "+5") + " a ";
  text += "+5 b";  // after @999970 and +5: at 999980 ms at the earliest
  std::vector<ScriptKey> keys = script(text);
  ASSERT_EQ(keys.size(), 99999u);
  EXPECT_EQ(keys[99996].at_us, 999970 * kMs);
  std::string error;
  EXPECT_FALSE(parse_key_script("@999979.999 c", keys, error));
  EXPECT_NE(error.find("earlier than the previous key's (999980 ms)"), std::string::npos) << error;
  EXPECT_TRUE(parse_key_script("@999980 c", keys, error)) << error;
}

TEST(KeyScript, ALongBadWordIsQuotedShort) {
  const std::string word(5000, 'x');
  std::vector<ScriptKey> keys;
  std::string error;
  EXPECT_FALSE(parse_key_script(word, keys, error));
  EXPECT_LT(error.size(), 400u) << error;
  EXPECT_NE(error.find("'xxxxxxxx"), std::string::npos) << error;
}

TEST(KeyScript, ALaterScriptGoesOnFromTheKeysBefore) {
  std::vector<ScriptKey> keys;
  std::string error;
  ASSERT_TRUE(parse_key_script("@100 a", keys, error)) << error;
  EXPECT_FALSE(parse_key_script("@50 b", keys, error));  // before 'a'
  EXPECT_NE(error.find("'@50'"), std::string::npos) << error;
  ASSERT_TRUE(parse_key_script("+10 b @110 stop", keys, error)) << error;
  EXPECT_FALSE(parse_key_script("c", keys, error));  // after the stop
  EXPECT_NE(error.find("stop"), std::string::npos) << error;
  ASSERT_EQ(keys.size(), 3u);  // a failed script adds nothing
}

TEST(KeyScript, HugeScriptsAreRefusedWithoutBuildingThem) {
  std::string text;
  for (int i = 0; i < 11; ++i) text += "a*10000 ";
  std::vector<ScriptKey> keys;
  std::string error;
  EXPECT_FALSE(parse_key_script(text, keys, error));
  EXPECT_NE(error.find("too long"), std::string::npos) << error;
}

TEST(KeyScript, TheWordOfEveryKeyAndMomentParsesBackToIt) {
  std::string text;
  std::vector<KeyStroke> strokes{{true, {}}};
  for (unsigned code = 1; code <= 0xFFFF; ++code)
    strokes.push_back(
        {false, {static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(code >> 8)}});
  const Micros moments[] = {0, 1, 10, 999, 1000, 1500, 46000250, 4294967295 * kMs + 999};
  std::size_t m = 0;
  for (const KeyStroke& s : strokes) {
    // A moment now and then, never decreasing.
    if (s.key.ch == 7 && m < std::size(moments)) text += moment_word(moments[m++]) + " ";
    text += key_word(s) + " ";
  }
  ASSERT_EQ(m, std::size(moments));
  const auto keys = script(text);
  ASSERT_EQ(keys.size(), strokes.size());
  m = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(static_cast<const KeyStroke&>(keys[i]), strokes[i]) << keys[i].word;
    if (keys[i].at_us) {
      EXPECT_EQ(*keys[i].at_us, moments[m++]) << keys[i].word;
    }
  }
  EXPECT_EQ(key_word({false, {'a', 0x1E}}), "a");
  EXPECT_EQ(key_word({false, {' ', 0x39}}), "space");
  EXPECT_EQ(key_word({false, {0x01, 0x1E}}), "0x1E01");
  EXPECT_EQ(key_word({false, {'a', 0x00}}), "0x0061");  // 'a' without its key's scan code
  EXPECT_EQ(moment_word(46000250), "@46000.25");
}

// --- packed words: the keys of a link ----------------------------------------

// What a key script gives, without the words as written.
struct Typed {
  KeyStroke stroke;
  std::optional<Micros> at_us;
  int look = 0;
  bool operator==(const Typed&) const = default;
};

std::vector<Typed> typed(std::string_view text) {
  std::vector<Typed> out;
  for (const ScriptKey& k : script(text)) {
    EXPECT_FALSE(k.delay_us || k.stop || k.waits_for_room) << text;
    out.push_back({k, k.at_us, k.look});
  }
  return out;
}

TEST(PackedKeys, APackedWordIsTheKeysAtTheirMoments) {
  const struct {
    const char* packed;
    const char* words;
  } cases[] = {
      // A link's keys, moments as differences in base 36.
      {".sc62wR.yhigE.1w1ugD", "@47597 right @49206 enter @52381 down"},
      // No delay: the same moment; a count: the item again, each its delay later.
      {".5dacU,3.D.1L", "@250.5 up @501 up @751.5 up @751.5 down @751.501 left"},
      {".R,2", "@0 right @0 right"},
      // Every named code, a letter or digit, a character by its code, a BIOS code.
      {".U.D.L.R.E.X.S.T.B.H.N.P.Q.I.K.C.F1.F10.F12",
       "@0 up @0 down @0 left @0 right @0 enter @0 esc @0 space @0 tab @0 backspace @0 home @0 "
       "end @0 pgup @0 pgdn @0 ins @0 del @0 ctrl-break @0 f1 @0 f10 @0 f12"},
      {"._a._Z._7.-2C.-2e.-7E.-1E01.-0061", "@0 a @0 Z @0 7 @0 , @0 . @0 ~ @0 0x1E01 @0 0x0061"},
      // Words beside it and passed through it, the moments going on from theirs.
      {"@1000 a .rs_b .rsU.=esc.rsD", "@1000 a @1001 b @1002 up esc @1003 down"},
      // The last moment there is.
      {".1it2wmvb3E", "@4294967295.999 enter"},
      // A key at the program's look for one in its moment, repeated with it.
      {".sc62wR.C=1.E=2,2",
       "@47597 right @47597 look:1 ctrl-break @47597 look:2 enter @47597 look:2 enter"},
  };
  for (const auto& c : cases) EXPECT_EQ(typed(c.packed), typed(c.words)) << c.packed;
}

TEST(PackedKeys, BadItemsAreNamedAndAddNothing) {
  const struct {
    const char* script;
    const char* named;
  } cases[] = {
      {".R..E", "''"},  // an empty item
      {".R.", "''"},    // a dot at the end
      {".5", "'5'"},    // no key
      {".5Z", "'5Z'"},  // no such code
      {".5r", "'5r'"},  // a letter key is _r
      {".F13", "'F13'"},
      {"._!", "'_!'"},        // a character beyond letters and digits is -HH
      {".-20", "'-20'"},      // a space is S
      {".-0000", "'-0000'"},  // the code that Ctrl-Break leaves
      {".-1g01", "'-1g01'"},
      {".R,1", "'R,1'"},
      {".R,", "'R,'"},
      {".R,10001", "'R,10001'"},
      {".R,2x", "'R,2x'"},
      {".R=0", "'R=0'"},  // looks count from 1
      {".R=", "'R='"},
      {".1it2wmvb3E", "'1it2wmvb3E'"},  // past the last moment, after the key at 1 ms
      {".zzzzzzzzzzzzzzzzzzzzE", "'zzzzzzzzzzzzzzzzzzzzE'"},
      {".=bogus", "'bogus'"},
      {"@5 .R", "'.R'"},  // its keys have their moments
      {"+5 .R", "'.R'"},
      {".=@5", "'@5'"},  // a passed word is a script on its own
      {"@100 a .=@50.R", "'@50'"},
      {".C .=@0", "'@0'"},
  };
  for (const auto& c : cases) {
    std::vector<ScriptKey> keys;
    std::string error;
    ASSERT_TRUE(parse_key_script("@1 a", keys, error));
    EXPECT_FALSE(parse_key_script(c.script, keys, error)) << c.script;
    EXPECT_NE(error.find(c.named), std::string::npos) << c.script << " -> " << error;
    EXPECT_EQ(keys.size(), 1u) << c.script;
  }
  // A lone dot and a dot repeated are still the '.' key.
  EXPECT_EQ(typed(". .*2"), typed("0x342E 0x342E 0x342E"));
}

TEST(PackedKeys, AHundredThousandKeysAreReadAndOneMoreIsRefused) {
  std::string link = ".";
  for (int i = 0; i < 10; ++i) link += "ds2kR,5000.ds2kL,5000.";
  link.pop_back();
  std::vector<ScriptKey> keys;
  std::string error;
  ASSERT_TRUE(parse_key_script(link, keys, error)) << error;
  ASSERT_EQ(keys.size(), 100000u);
  EXPECT_EQ(*keys.back().at_us, Micros{100000} * 642908);
  EXPECT_FALSE(parse_key_script(".R", keys, error));
  EXPECT_NE(error.find("too long"), std::string::npos) << error;
  EXPECT_EQ(keys.size(), 100000u);
}

// The page's "Copy link" writes keys=VALUE; --keys=VALUE on the command line
// is the same run (the link's keys need no quoting in a shell).
TEST(PackedKeys, TheCommandLineReadsALinksKeys) {
  const std::string link = "infoview.html?keys=.14dr4S.u1s4R.26vjaR.9ddiE.7ahfD,3.b8nX&at=63969";
  const std::size_t from = link.find("keys=") + 5;
  const std::string value = link.substr(from, link.find('&') - from);
  EXPECT_EQ(value.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                    "0123456789._,-="),
            std::string::npos);
  EXPECT_FALSE(key_file_of(value));
  const auto keys = typed(value);
  ASSERT_EQ(keys.size(), 8u);
  EXPECT_EQ(keys[0].stroke.key, (KeyPress{' ', scan::kSpace}));
  EXPECT_EQ(keys[0].at_us, Micros{1884064});
  EXPECT_EQ(keys[7].stroke.key, (KeyPress{27, scan::kEsc}));
}

// --- traces -----------------------------------------------------------------

TEST(TraceKeys, TypedKeysComeAtTheirMomentsAndTheStopAtAnOutsideExit) {
  const struct {
    const char* trace;
    std::string words;  // "@MS word" for each key, as the key script writes it
  } cases[] = {
      {"{\"t\": 46000, \"ev\": \"key-typed\", \"ch\": 0, \"scan\": 77}\n"
       "{\"t\": 47213.958, \"ev\": \"key-read\", \"ch\": 0, \"scan\": 77}\n"
       "{\"t\": 47500.5, \"ev\": \"key-typed\", \"ch\": 13, \"scan\": 28}\n"
       "{\"t\": 47500.5, \"ev\": \"key-typed\", \"ch\": 1, \"scan\": 30}\n"
       "{\"t\": 50000, \"ev\": \"tone-on\", \"hz\": 9000}\n"
       "{\"t\": 50295.147, \"ev\": \"exit\", \"code\": 0}\n",
       "@46000 right @47500.5 enter @47500.5 0x1E01"},
      // Ctrl-Break's 0000h key; the exit of a Ctrl-Break is the program's.
      {"{\"t\":1500,\"ev\":\"key-typed\",\"ch\":0,\"scan\":0}\n"
       "{\"t\": 2053, \"ev\": \"exit\", \"code\": 255}",
       "@1500 ctrl-break"},
      // A closed window, a signal, a run out of keys: the replay stops there.
      {"{\"t\": 10, \"ev\": \"key-typed\", \"ch\": 97, \"scan\": 30}\n"
       "\n"
       "  {\"ev\": \"exit\", \"code\": 130, \"t\": 61234.567}  \r\n",
       "@10 a @61234.567 stop"},
      // Keys typed while the program looked for one, in the trace of a named program.
      {"{\"t\": 0, \"ev\": \"program\", \"name\": \"infoview\"}\n"
       "{\"t\": 46000, \"ev\": \"key-typed\", \"ch\": 0, \"scan\": 77}\n"
       "{\"t\": 47841.755, \"ev\": \"key-typed\", \"ch\": 13, \"scan\": 28, \"look\": 1}\n"
       "{\"t\": 47841.755, \"ev\": \"key-typed\", \"ch\": 0, \"scan\": 0, \"look\": 2}\n",
       "@46000 right @47841.755 look:1 enter @47841.755 look:2 ctrl-break"},
      {"{\"t\": 7, \"ev\": \"exit\", \"code\": 3}\n", "@7 stop"},
      {"{\"t\": 7, \"ev\": \"exit\", \"code\": 143}\n", "@7 stop"},
      // A trace of a killed run has no exit; one of a quiet run no keys.
      {"{\"t\": 5, \"ev\": \"mode\", \"mode\": 19, \"note\": \"x\\\"\\u0041\"}\n", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::vector<ScriptKey> keys;
    std::string error;
    ASSERT_TRUE(keys_from_trace(c.trace, keys, error)) << c.trace << " -> " << error;
    std::string words;
    for (const ScriptKey& k : keys) {
      ASSERT_TRUE(k.at_us) << k.word;
      EXPECT_FALSE(k.delay_us) << k.word;
      words += (words.empty() ? "" : " ") + moment_word(*k.at_us) + " " +
               (k.look ? look_word(k.look) + " " : "") + k.word;
    }
    EXPECT_EQ(words, c.words) << c.trace;
    EXPECT_EQ(script(words).size(), keys.size()) << words;
  }
}

TEST(TraceKeys, ALineThatIsNotATraceEventIsNamedByItsNumber) {
  const std::string ok = "{\"t\": 1, \"ev\": \"key-typed\", \"ch\": 97, \"scan\": 30}\n";
  const struct {
    std::string line;
    const char* says;
  } cases[] = {
      {"not json", "not a JSON object"},
      {"{\"t\": 1, \"ev\": \"x\"", "not a JSON object"},
      {"{\"t\": 1, \"ev\": \"x\"} {}", "more after"},
      {"[1, 2]", "not a JSON object"},
      {"{\"t\": 1.2345, \"ev\": \"x\"}", "\"t\""},
      {"{\"t\": -1, \"ev\": \"x\"}", "\"t\""},
      {"{\"t\": 1e3, \"ev\": \"x\"}", "\"t\""},
      {"{\"t\": \"1\", \"ev\": \"x\"}", "\"t\""},
      {"{\"ev\": \"x\"}", "no \"t\""},
      {"{\"t\": 5}", "no \"ev\""},
      {"{\"t\": 5, \"ev\": 3}", "\"ev\""},
      {"{\"t\": 5, \"t\": 6, \"ev\": \"x\"}", "twice"},
      {"{\"t\": 5, \"ev\": \"x\", \"hz\": 1.5}", "\"hz\""},
      {"{\"t\": 5, \"ev\": \"x\", \"hz\": [1]}", "\"hz\""},
      {"{\"t\": 5, \"ev\": \"x\\q\"}", "not a JSON object"},
      {"{\"t\": 5, \"ev\": \"key-typed\", \"ch\": 97}", "ch and scan"},
      {"{\"t\": 5, \"ev\": \"key-typed\", \"ch\": 256, \"scan\": 1}", "ch and scan"},
      {"{\"t\": 5, \"ev\": \"key-typed\", \"ch\": 9, \"scan\": -1}", "ch and scan"},
      {"{\"t\": 0.999, \"ev\": \"key-typed\", \"ch\": 97, \"scan\": 30}", "earlier"},
      {"{\"t\": 5, \"ev\": \"exit\"}", "code"},
      {"{\"t\": 4294967296, \"ev\": \"x\"}", "\"t\" is too large: at most 4294967295 ms"},
      {"{\"t\": 5, \"ev\": \"key-pressed\", \"ch\": 97, \"scan\": 30}",
       "unknown event 'key-pressed' (events: program, key-typed, key-read, tone-on, tone-off, "
       "mode, exit, moment)"},
      {"{\"t\": 5, \"ev\": \"key-typed\", \"ch\": 9, \"scan\": 15, \"look\": 0}", "look"},
      {"{\"t\": 5, \"ev\": \"program\", \"name\": \"infoview\"}", "program named after"},
      {"{\"t\": 5, \"ev\": \"program\", \"name\": 5}", "without its name"},
  };
  for (const auto& c : cases) {
    std::vector<ScriptKey> keys;
    std::string error;
    EXPECT_FALSE(keys_from_trace(ok + c.line + "\n" + ok, keys, error)) << c.line;
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << c.line << " -> " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> " << error;
    EXPECT_TRUE(keys.empty()) << c.line;
  }
  // Nothing comes after the exit.
  std::vector<ScriptKey> keys;
  std::string error;
  EXPECT_FALSE(keys_from_trace("{\"t\": 5, \"ev\": \"exit\", \"code\": 0}\n" + ok, keys, error));
  EXPECT_NE(error.find("line 2: an event after the exit"), std::string::npos) << error;
}

TEST(TraceKeys, TraceTimesAreReadExactly) {
  const struct {
    const char* text;
    Micros us;
  } good[] = {{"0", 0},
              {"12.5", 12500},
              {"47213.958", 47213958},
              {"1.010", 1010},
              {"4294967295.999", 4294967295999}};
  for (const auto& g : good) {
    Micros us = 0;
    EXPECT_TRUE(parse_exact_ms(g.text, us)) << g.text;
    EXPECT_EQ(us, g.us) << g.text;
    if (std::string_view(g.text) != "1.010") {
      EXPECT_EQ(exact_ms_text(us), g.text);
    }
  }
  for (const char* bad : {"", ".", "1.", ".5", "1.0001", "+1", "-1", "1e3", " 1", "1 ",
                          "4294967296", "99999999999999999999999"}) {
    Micros us = 0;
    EXPECT_FALSE(parse_exact_ms(bad, us)) << bad;
  }
}

// --- files ------------------------------------------------------------------

class KeyFiles : public test::TempDirTest {
 protected:
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(path(name), std::ios::binary) << text;
    return path(name);
  }
};

TEST_F(KeyFiles, AFileHoldsAScriptOrATrace) {
  std::vector<ScriptKey> keys;
  std::string error;
  ASSERT_TRUE(read_key_file(write("keys.txt", "+46000 right\nenter\n\n@50000 esc\n"), keys, error))
      << error;
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[2].at_us, 50000 * kMs);
  ASSERT_TRUE(read_key_file(
      write("run.jsonl", "{\"t\": 51000.5, \"ev\": \"key-typed\", \"ch\": 27, \"scan\": 1}\n"),
      keys, error))
      << error;
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[3].at_us, 51000500u);
  EXPECT_EQ(keys[3].word, "esc");
}

TEST_F(KeyFiles, AByteOrderMarkBeforeAScriptOrATraceIsSkipped) {
  const std::string bom = "\xEF\xBB\xBF";
  std::vector<ScriptKey> keys;
  std::string error;
  ASSERT_TRUE(read_key_file(write("bom.txt", bom + "+46000 right\n"), keys, error)) << error;
  ASSERT_TRUE(read_key_file(
      write("bom.jsonl",
            bom + "{\"t\": 51000.5, \"ev\": \"key-typed\", \"ch\": 27, \"scan\": 1}\n"),
      keys, error))
      << error;
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].delay_us, 46000 * kMs);
  EXPECT_EQ(keys[0].word, "right");
  EXPECT_EQ(keys[1].at_us, 51000500u);
  // Only at the start: a mark later is a bad word, named visibly.
  EXPECT_FALSE(read_key_file(write("late.txt", "right " + bom + "\n"), keys, error));
  EXPECT_NE(error.find("unknown key '\\uFEFF'"), std::string::npos) << error;
}

// A key file of 64 MiB of one bad word: the message quotes a few dozen
// characters, and reading it costs a few times the file, not 16 bytes for
// every character (measured in a child, whose peak is its own).
TEST_F(KeyFiles, ReadingAHugeBadWordTakesMemoryBoundedByTheFile) {
  const std::string file = write("huge.txt", std::string((64u << 20) - 1, 'x'));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    std::vector<ScriptKey> keys;
    std::string error;
    const bool read = read_key_file(file, keys, error);
    getrusage(RUSAGE_SELF, &after);
    const long grown_mib = (after.ru_maxrss - before.ru_maxrss) >> 10;  // ru_maxrss: KiB
    const bool short_message = error.size() < 400 && error.find("'xxx") != std::string::npos;
    std::fprintf(stderr, "peak grew by %ld MiB: %s\n", grown_mib, error.substr(0, 200).c_str());
    _exit(!read && short_message && grown_mib < 400 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(KeyFiles, ATraceOfAnotherProgramIsRefused) {
  const std::string wave =
      write("wave.jsonl",
            "{\"t\": 0, \"ev\": \"program\", \"name\": \"wave\"}\n"
            "{\"t\": 3000, \"ev\": \"key-typed\", \"ch\": 32, \"scan\": 57}\n");
  std::vector<ScriptKey> keys;
  std::string error;
  EXPECT_FALSE(read_key_file(wave, keys, error, "infoview"));
  EXPECT_NE(error.find("wave.jsonl: line 1: a trace of 'wave', not of infoview"), std::string::npos)
      << error;
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(read_key_file(wave, keys, error, "wave")) << error;
  EXPECT_EQ(keys.size(), 1u);
}

TEST_F(KeyFiles, WhatIsWrongWithAFileIsSaidWithItsName) {
  std::filesystem::create_directory(path("folder"));
  const struct {
    std::string file;
    std::vector<std::string> says;
  } cases[] = {
      {path("missing.txt"), {"missing.txt", "No such file or directory"}},
      {path("folder"), {"folder", "Is a directory"}},
      {write("bad.txt", "enter\nentr\n"), {"bad.txt", "'entr'"}},
      {write("bad.jsonl", "{\"t\": 1, \"ev\": \"exit\", \"code\": 0}\nrubbish\n"),
       {"bad.jsonl", "line 2", "not a trace event"}},
  };
  for (const auto& c : cases) {
    std::vector<ScriptKey> keys;
    std::string error;
    EXPECT_FALSE(read_key_file(c.file, keys, error)) << c.file;
    for (const std::string& s : c.says) EXPECT_NE(error.find(s), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(KeyFileOf, AnAtNamesAFileUnlessAMomentOrTheAtKeyFollows) {
  const struct {
    const char* value;
    std::optional<std::string_view> file;
  } cases[] = {
      {"@run.jsonl", "run.jsonl"},
      {"@./5000", "./5000"},
      {"@12.5x", "12.5x"},
      {"@my keys.txt", "my keys.txt"},
      {"@5000 enter", std::nullopt},
      {"@5000.25\tenter", std::nullopt},
      {"@5000", std::nullopt},
      {"@", std::nullopt},
      {"@ a", std::nullopt},
      {"@*3", std::nullopt},
      {"+5 a", std::nullopt},
      {"a @5 b", std::nullopt},
      // A number is a moment, good or bad, for the script to name.
      {"@4294967296 enter", std::nullopt},
      {"@-5", std::nullopt},
      {"@1e9", std::nullopt},
      {"@5.1234 a", std::nullopt},
      {"@.5", std::nullopt},
      {"@2024-keys.txt", "2024-keys.txt"},
      {"@1e9.txt", "1e9.txt"},
      {"@-", "-"},
  };
  for (const auto& c : cases) EXPECT_EQ(key_file_of(c.value), c.file) << c.value;
}

}  // namespace
}  // namespace pc::host
