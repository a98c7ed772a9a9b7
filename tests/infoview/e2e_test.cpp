// infoview end to end: the built program run headless on key scripts, its
// screen read back from .cells shots and its timing from the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "infoview/screens.h"
#include "infoview/uncrunch.h"
#include "infoview/viewer.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "tests/infoview/run_infoview.h"

namespace infoview {
namespace {

using test::RunInfoview;
using test::RunResult;
using test::Screen;

constexpr int kRunStopped = 3;  // the script ran out while the program waited for a key

// The intro ends at 45575 ms of emulated time; the main block's fade back in
// takes 1024 ms more. RunMenu then waits for two retraces (the items, the
// highlight) and spins the highlight for 600 ms before it reads a key.
constexpr pc::Micros kIntroEndUs = 45'575'000;
constexpr pc::Micros kMenuStartUs = kIntroEndUs + 64 * 16'000;
constexpr pc::Micros kFirstMenuReadUs =
    pc::refresh_start_us(pc::refresh_at(kMenuStartUs) + 2) + 600'000;

double Ms(pc::Micros us) { return static_cast<double>(us) / 1000.0; }

// --- the menu ---------------------------------------------------------------

struct Item {
  int column;  // of the opening bracket
  std::string name;
};
const Item kItems[] = {{17, "Newsletter"}, {34, "Member Inpho"}, {52, "BBs Inpho"}};
const std::string kPrompt = "Press Enter To Quit";

// The menu as it must stand: the title above, the three items on row 20 with
// `lit` (0: none) highlighted, and the quit prompt on row 22 or not.
void ExpectMenu(const Screen& s, int lit, bool prompt, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(s.row_text(1), std::string(80, ' ')) << "the title leaves row 1 empty";
  for (int row = 2; row <= 19; ++row)
    EXPECT_NE(s.row_text(row), std::string(80, ' ')) << "title row " << row;
  for (int i = 0; i < 3; ++i) {
    const Item& item = kItems[i];
    const bool on = lit == i + 1;
    EXPECT_EQ(s.text(item.column, 20, 1), "[");
    EXPECT_EQ(s.text(item.column + 2, 20, 1), "]");
    EXPECT_EQ(s.attr(item.column, 20), 0x08);
    EXPECT_EQ(s.attr(item.column + 2, 20), 0x08) << "brackets stay dark grey";
    EXPECT_EQ(s.ch(item.column + 1, 20), on ? '!' : ' ') << "marker of item " << i + 1;
    EXPECT_EQ(s.attr(item.column + 1, 20), on ? 0x0F : 0x08) << "marker of item " << i + 1;
    EXPECT_EQ(s.text(item.column + 4, 20, static_cast<int>(item.name.size())), item.name);
    for (int k = 0; k < static_cast<int>(item.name.size()); ++k)
      EXPECT_EQ(s.attr(item.column + 4 + k, 20), on ? 0x0F : 0x08) << "name of item " << i + 1;
  }
  if (prompt) {
    EXPECT_EQ(s.text(30, 22, 19), kPrompt);
    for (int k = 0; k < 19; ++k) EXPECT_EQ(s.attr(30 + k, 22), 0x08) << "prompt settles dark grey";
  } else {
    EXPECT_EQ(s.row_text(22), std::string(80, ' '));
  }
  for (int row : {21, 23, 24, 25}) EXPECT_EQ(s.row_text(row), std::string(80, ' ')) << row;
}

TEST(Menu, EscThenEnterQuitsWithCodeZeroLeavingTheMenuOnScreen) {
  const RunResult run = RunInfoview("esc enter");
  EXPECT_EQ(run.status, 0);
  ASSERT_TRUE(run.shots.count("end"));
  ExpectMenu(run.shots.at("end"), 1, true, "after the quit");
  ASSERT_FALSE(run.trace.empty());
  EXPECT_EQ(run.trace.back().ev, "exit");
  EXPECT_EQ(run.trace.back().fields.at("code"), 0);
  EXPECT_EQ(run.events("key-read").size(), 2u);
}

TEST(Menu, EachKeyMovesOrKeepsTheHighlightAsTheStateTableSays) {
  struct Case {
    const char* keys;
    int status;
    int lit;
    bool prompt;
  };
  const Case cases[] = {
      {"", kRunStopped, 1, false},
      {"left", kRunStopped, 3, false},  // 1 -> 0 -> 3
      {"left left", kRunStopped, 2, false},
      {"right", kRunStopped, 2, false},
      {"right right", kRunStopped, 3, false},
      {"right right right", kRunStopped, 1, false},  // 3 -> 4 -> 1
      {"up down x space f1 home", kRunStopped, 1, false},
      {"K M", kRunStopped, 1, false},  // 75 and 77 move only as scan codes
      {"right up x", kRunStopped, 2, false},
      {"esc", kRunStopped, 1, true},
      {"right esc", kRunStopped, 2, true},
      {"right esc esc", kRunStopped, 2, true},
      {"right esc right right", kRunStopped, 2, true},     // 8, 9: nothing drawn
      {"right esc left", kRunStopped, 2, true},            // 6
      {"right esc left left", kRunStopped, 2, true},       // 5
      {"right esc left left left", kRunStopped, 1, true},  // 4 -> 1, prompt stays
      {"right esc right left left left left", kRunStopped, 1, true},
      {"right esc x up space", kRunStopped, 2, true},
      {"esc enter", 0, 1, true},
      {"right right esc enter", 0, 3, true},
      {"right esc right enter", 0, 2, true},
      {"right esc left left enter", 0, 2, true},
      {"left esc esc x enter", 0, 3, true},
  };
  for (const Case& c : cases) {
    const RunResult run = RunInfoview(c.keys);
    EXPECT_EQ(run.status, c.status) << c.keys;
    ASSERT_TRUE(run.shots.count("end")) << c.keys;
    ExpectMenu(run.shots.at("end"), c.lit, c.prompt, c.keys);
  }
}

TEST(Menu, LeftOnTheFirstItemDrawsTheItemsTwice) {
  // Through 0 the items are drawn, Selection becomes 3 and they are drawn
  // again before the highlight: one WaitRetrace more than a Right costs, which
  // is exactly one refresh since the second starts on a retrace.
  const RunResult left = RunInfoview("left x");
  const RunResult right = RunInfoview("right x");
  const auto l = left.events("key-read"), r = right.events("key-read");
  ASSERT_EQ(l.size(), 2u);
  ASSERT_EQ(r.size(), 2u);
  ASSERT_EQ(l[0]->t_ms, r[0]->t_ms);
  const pc::Micros first = static_cast<pc::Micros>(l[0]->t_ms * 1000.0 + 0.5);
  const std::uint64_t k = pc::refresh_at(first);
  EXPECT_DOUBLE_EQ(r[1]->t_ms, Ms(pc::refresh_start_us(k + 2) + 600'000));
  EXPECT_DOUBLE_EQ(l[1]->t_ms, Ms(pc::refresh_start_us(k + 3) + 600'000));
}

TEST(Menu, SelectionWrapsAtSixteenBitsBackOntoTheItems) {
  // From the quit state 7, 65529 Right presses take Selection through 65535
  // to 0, which draws the items twice and lights item 3. (A script word
  // repeats at most 10000 times.)
  const std::string rights =
      "right*10000 right*10000 right*10000 right*10000 right*10000 right*10000";
  const RunResult run = RunInfoview("esc " + rights + " right*5529");
  EXPECT_EQ(run.status, kRunStopped);
  ASSERT_TRUE(run.shots.count("end"));
  ExpectMenu(run.shots.at("end"), 3, true, "wrapped to 0 and on to 3");
  const RunResult short_of_it = RunInfoview("esc " + rights + " right*5528");
  ASSERT_TRUE(short_of_it.shots.count("end"));
  ExpectMenu(short_of_it.shots.at("end"), 1, true, "65535 selects nothing");
}

// --- the viewers ------------------------------------------------------------

struct Viewer {
  const char* name;
  const char* open;  // menu keys that open it
  const std::uint8_t* picture;
  std::uint16_t length;
  std::int16_t lowest;
};

std::vector<Viewer> Viewers() {
  return {
      {"newsletter", "enter", NewsletterScreen, kNewsletterScreenSize, kNewsletterLowest},
      {"member roster", "right enter", MemberScreen, kMemberScreenSize, kMemberLowest},
      {"board list", "left enter", BoardScreen, kBoardScreenSize, kBoardLowest},
  };
}

// What a viewer must show after `keys` ('u' Up, 'd' Down, 'o' another key),
// worked out independently: the screen cleared in the attribute the menu
// leaves (white on black), the picture drawn at 1, then again after every key
// at the position the key gives within the limits.
Screen Expected(const Viewer& v, const std::string& keys) {
  pc::Services services;
  pc::ServicesScope scope(services);
  pc::Machine& m = services.machine;
  for (std::size_t i = 0; i < 4000; i += 2) {
    m.vga.text[i] = ' ';
    m.vga.text[i + 1] = 0x0F;
  }
  int top = 1;
  const auto draw = [&] {
    UncrunchScreen(v.picture, static_cast<std::int16_t>(80 * (top - 1)), v.length);
  };
  draw();
  for (const char k : keys) {
    if (k == 'u') top = std::min(top + 1, 1);
    if (k == 'd') top = std::max(top - 1, static_cast<int>(v.lowest));
    draw();
  }
  Screen s;
  std::copy_n(m.vga.text.begin(), 4000, s.bytes.begin());
  return s;
}

std::string Words(const std::string& keys) {
  std::string out;
  for (const char k : keys) out += k == 'u' ? " up" : k == 'd' ? " down" : " home";
  return out;
}

TEST(Viewer, ScrollsOneRowAKeyBetweenItsLimits) {
  for (const Viewer& v : Viewers()) {
    const int positions = 1 - v.lowest + 1;  // 57, 51, 11
    struct Case {
      std::string keys;
      const char* what;
    };
    const std::vector<Case> cases = {
        {"", "on entry at the top"},
        {"uu", "Up at the top stays"},
        {"oo", "other keys redraw in place"},
        {std::string(positions - 2, 'd'), "one short of the lowest"},
        {std::string(positions - 1, 'd'), "at the lowest"},
        {std::string(positions + 9, 'd'), "Down at the lowest stays"},
        {std::string(positions + 9, 'd') + std::string(positions + 9, 'u'), "and back to the top"},
        {"dddod" + std::string(3, 'u'), "mixed"},
    };
    for (const Case& c : cases) {
      const std::string script = std::string(v.open) + Words(c.keys);
      const RunResult run = RunInfoview(script);
      EXPECT_EQ(run.status, kRunStopped) << script;
      ASSERT_TRUE(run.shots.count("end"));
      EXPECT_TRUE(run.shots.at("end") == Expected(v, c.keys)) << v.name << ": " << c.what;
    }
    // Reaching the lowest takes exactly `positions` - 1 presses.
    const RunResult lowest =
        RunInfoview(std::string(v.open) + Words(std::string(positions - 1, 'd')));
    const RunResult beyond =
        RunInfoview(std::string(v.open) + Words(std::string(positions + 5, 'd')));
    const RunResult before =
        RunInfoview(std::string(v.open) + Words(std::string(positions - 2, 'd')));
    EXPECT_TRUE(lowest.shots.at("end") == beyond.shots.at("end")) << v.name;
    EXPECT_FALSE(lowest.shots.at("end") == before.shots.at("end")) << v.name;
  }
}

TEST(Viewer, EscClearsAndBringsTheMenuBackAfreshOnItemOne) {
  struct Case {
    const char* keys;
    int status;
    int lit;
  };
  const Case cases[] = {
      {"right enter down*5 esc", kRunStopped, 1},
      {"left enter down*20 esc", kRunStopped, 1},
      {"right esc left left left enter esc", kRunStopped, 1},  // the prompt is gone
      {"enter esc right enter esc left enter esc esc enter", 0, 1},
  };
  for (const Case& c : cases) {
    const RunResult run = RunInfoview(c.keys);
    EXPECT_EQ(run.status, c.status) << c.keys;
    ExpectMenu(run.shots.at("end"), c.lit, c.status == 0, c.keys);
  }
  // Coming back, Enter opens the newsletter at its top whatever was open before.
  const RunResult again = RunInfoview("right enter down*9 esc enter");
  EXPECT_TRUE(again.shots.at("end") == Expected(Viewers()[0], ""));
}

TEST(Viewer, EnterOnAnItemSpinsItsHighlightOnceMoreBeforeOpening) {
  const RunResult run = RunInfoview("right enter", {"end"});
  const auto reads = run.events("key-read");
  ASSERT_EQ(reads.size(), 2u);
  const auto& exit = run.trace.back();
  ASSERT_EQ(exit.ev, "exit");
  // Enter: items and highlight again (two retraces and 600 ms), then the viewer.
  const pc::Micros enter = static_cast<pc::Micros>(reads[1]->t_ms * 1000.0 + 0.5);
  EXPECT_DOUBLE_EQ(exit.t_ms, Ms(pc::refresh_start_us(pc::refresh_at(enter) + 2) + 600'000));
  EXPECT_TRUE(run.shots.at("end") == Expected(Viewers()[1], ""));
}

// --- the intro --------------------------------------------------------------

TEST(Intro, KeysTypedDuringItWaitForTheMenu) {
  const RunResult run = RunInfoview("+1000 right +1000 enter");
  EXPECT_EQ(run.status, kRunStopped);
  const auto typed = run.events("key-typed"), read = run.events("key-read");
  ASSERT_EQ(typed.size(), 2u);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_DOUBLE_EQ(typed[0]->t_ms, 1000);
  EXPECT_DOUBLE_EQ(typed[1]->t_ms, 2000);
  EXPECT_DOUBLE_EQ(read[0]->t_ms, Ms(kFirstMenuReadUs)) << "the intro and the fade run out first";
  EXPECT_TRUE(run.shots.at("end") == Expected(Viewers()[1], "")) << "both keys were handled";
}

TEST(Intro, TakesItsScriptedTimeAndBeepsTwice) {
  const RunResult run = RunInfoview("esc enter");
  const auto on = run.events("tone-on"), off = run.events("tone-off");
  ASSERT_EQ(on.size(), 2u);
  ASSERT_EQ(off.size(), 2u);
  EXPECT_EQ(on[0]->fields.at("hz"), 9000);
  EXPECT_DOUBLE_EQ(on[0]->t_ms, 17056);
  EXPECT_DOUBLE_EQ(off[0]->t_ms, 17066);
  EXPECT_EQ(on[1]->fields.at("hz"), 7000);
  EXPECT_DOUBLE_EQ(on[1]->t_ms, 37826);
  EXPECT_DOUBLE_EQ(off[1]->t_ms, 37836);
  const auto read = run.events("key-read");
  ASSERT_FALSE(read.empty());
  EXPECT_DOUBLE_EQ(read[0]->t_ms, Ms(kFirstMenuReadUs));
}

struct Piece {
  int row, column;
  std::string text;
  std::uint8_t attr;
};

// Every listed piece stands where it should; every other cell is blank.
void ExpectScreen(const Screen& s, const std::vector<Piece>& pieces, const std::string& what) {
  SCOPED_TRACE(what);
  std::array<bool, 2000> covered{};
  for (const Piece& p : pieces) {
    EXPECT_EQ(s.text(p.column, p.row, static_cast<int>(p.text.size())), p.text) << "row " << p.row;
    for (int k = 0; k < static_cast<int>(p.text.size()); ++k) {
      EXPECT_EQ(s.attr(p.column + k, p.row), p.attr)
          << "row " << p.row << " column " << p.column + k;
      covered[static_cast<std::size_t>(80 * (p.row - 1) + p.column - 1 + k)] = true;
    }
  }
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      if (!covered[static_cast<std::size_t>(80 * (row - 1) + column - 1)]) {
        EXPECT_EQ(s.ch(column, row), ' ') << "row " << row << " column " << column;
      }
}

TEST(Intro, ScenesShowTheirTextsInTheirColoursAtTheirTimes) {
  const std::string line = "Somewhere.....in umm.........Ohio..ya.....Late At Night.";
  // Scene 1 is typed from 2048 ms: its first character is written white at
  // 2053, light grey at 2103, dark grey at 2153; the line is done at 10573 ms.
  const RunResult run =
      RunInfoview("esc enter", {"2078", "2128", "2178", "2233", "11000", "45000", "46000"});
  ASSERT_EQ(run.shots.size(), 7u);
  ExpectScreen(run.shots.at("2078"), {{10, 10, "S", 0x0F}}, "first character white");
  ExpectScreen(run.shots.at("2128"), {{10, 10, "S", 0x07}}, "then light grey");
  ExpectScreen(run.shots.at("2178"), {{10, 10, "S", 0x08}}, "then dark grey");
  ExpectScreen(run.shots.at("2233"), {{10, 10, "S", 0x08}, {10, 11, "o", 0x0F}}, "the next one");
  ExpectScreen(run.shots.at("11000"), {{10, 10, line.substr(0, 55), 0x08}},
               "scene 1: 55 of 56 characters");

  const std::vector<Piece> scene2 = {
      {1, 1, "#", 0x0F},
      {1, 3, "Telnet 10.96.1.14", 0x08},
      {3, 1, "-------------======= Connected To VUVI Serv #1 =======-------------", 0x0F},
      {4, 1, "Logon:", 0x0F},
      {4, 8, "Walter Brennick", 0x08},
      {5, 1, "Password:", 0x0F},
      {5, 11, "************", 0x08},
      {6, 1, "...................", 0x08},
      {6, 20, " Welcome Walter", 0x0F},
      {7, 1, "#", 0x0F},
      {7, 3, "Telnet 192.168.9.6", 0x08},
      {8, 1, "Connected To Zel Serv #3", 0x0F},
      {9, 1, "#", 0x0F},
      {9, 3, "cd zel_96_info_inthehouse", 0x08},
      {10, 1, "Current Directory > zel_96_info_inthehouse", 0x0F},
      {11, 1, "#", 0x0F},
      {11, 3, "ZeL_INFO", 0x08},
      {12, 1, "Ok", 0x0F},
  };
  ExpectScreen(run.shots.at("45000"), scene2, "scene 2, fading out");
  ExpectScreen(run.shots.at("46000"), {}, "cleared before the palette comes back");
}

TEST(CtrlBreak, EndsWithCodeTwoHundredFiftyFiveAtTheNextWrite) {
  // At 5000 ms the intro is typing scene 1's 20th character (written white at
  // 4998); the next write, at 5048, prints ^C instead and ends the program.
  const RunResult intro = RunInfoview("+5000 ctrl-break");
  EXPECT_EQ(intro.status, 255);
  ASSERT_EQ(intro.trace.back().ev, "exit");
  EXPECT_EQ(intro.trace.back().fields.at("code"), 255);
  EXPECT_DOUBLE_EQ(intro.trace.back().t_ms, 5048);
  const Screen& s = intro.shots.at("end");
  // "^C" lands on the 20th character's cell, in the light grey of its next stage.
  EXPECT_EQ(s.text(10, 10, 21), "Somewhere.....in um^C");
  EXPECT_EQ(s.attr(29, 10), 0x07);
  EXPECT_EQ(s.text(31, 10, 10), std::string(10, ' '));

  const RunResult menu = RunInfoview("right ctrl-break");
  EXPECT_EQ(menu.status, 255);
  ExpectMenu(menu.shots.at("end"), 2, false, "the break reaches the menu's next key read");
  EXPECT_EQ(menu.shots.at("end").text(50, 20, 2), "^C") << "at the cursor, after item 2's name";
}

}  // namespace
}  // namespace infoview
