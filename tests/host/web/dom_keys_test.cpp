// The browser's keydowns through the shared key table: what the page types,
// keeps for itself, or leaves to the browser.
#include "platform/host/web/dom_keys.h"

#include <gtest/gtest.h>

#include "platform/keys.h"

namespace pc::host {
namespace {

// Both tests feed dom_key_down() a browser event's code (the key's place), key (what the layout
// makes of it) and modifiers, and check the action returned. An action can carry a PC key for the
// program, a HostKey for the page, or neither, which leaves the event to the browser. The flags
// run shift, Ctrl, Alt; the fourth stays false in all of these.
constexpr KeyMods kNone{}, kShift{true, false, false, false}, kCtrl{false, true, false, false},
    kAlt{false, false, true, false}, kCtrlAlt{false, true, true, false};

// Each wanted value is a character and a scan code, with character 0 for keys that type none. The
// scan code follows the character rather than the place: KeyQ giving "a" expects 0x1E, the same as
// for "A". Ctrl+letter expects the letter's number in the alphabet, so Z gives 0x1A, taken from
// the code when key names no letter.
TEST(DomKeyDown, TypesThePcKeyOfEachKey) {
  struct Case {
    const char* code;
    const char* key;
    KeyMods mods;
    KeyPress want;
  } cases[] = {
      {"Enter", "Enter", kNone, {13, scan::kEnter}},
      {"NumpadEnter", "Enter", kNone, {13, scan::kEnter}},
      {"Escape", "Escape", kNone, {27, scan::kEsc}},
      {"ArrowLeft", "ArrowLeft", kNone, {0, scan::kLeft}},
      {"PageDown", "PageDown", kNone, {0, scan::kPgDn}},
      {"F10", "F10", kNone, {0, scan::kF10}},
      {"Backspace", "Backspace", kNone, {8, scan::kBackspace}},
      {"Tab", "Tab", kShift, kBackTab},
      // Printable keys by the layout's character.
      {"KeyQ", "a", kNone, {'a', 0x1E}},
      {"KeyA", "A", kShift, {'A', 0x1E}},
      {"Space", " ", kNone, {' ', scan::kSpace}},
      {"Digit7", "7", kNone, {'7', 0x08}},
      // The keypad: digits with Num Lock on, movement with it off.
      {"Numpad8", "8", kNone, {'8', 0x09}},
      {"Numpad8", "ArrowUp", kNone, {0, scan::kUp}},
      {"NumpadDecimal", "Delete", kNone, {0, scan::kDel}},
      // Ctrl+letter by the layout's letter, else the key's place.
      {"KeyC", "c", kCtrl, {3, 0x2E}},
      {"KeyQ", "a", kCtrl, {1, 0x1E}},
      {"KeyZ", "Unidentified", kCtrl, {0x1A, 0x2C}},
  };
  for (const Case& c : cases) {
    const KeyDownAction a = dom_key_down(c.code, c.key, c.mods);
    EXPECT_EQ(a.host, HostKey::kNone) << c.code << " " << c.key;
    // Stops the test before the next line dereferences an empty optional.
    ASSERT_TRUE(a.key.has_value()) << c.code << " " << c.key;
    EXPECT_EQ(*a.key, c.want) << c.code << " " << c.key;
  }
}

TEST(DomKeyDown, KeysThePageKeepsAndKeysLeftToTheBrowser) {
  EXPECT_EQ(dom_key_down("Pause", "Pause", kCtrl).host, HostKey::kCtrlBreak);
  EXPECT_EQ(dom_key_down("KeyB", "b", kCtrlAlt).host, HostKey::kCtrlBreak);
  EXPECT_EQ(dom_key_down("F11", "F11", kNone).host, HostKey::kToggleFullscreen);
  EXPECT_EQ(dom_key_down("Enter", "Enter", kAlt).host, HostKey::kToggleFullscreen);
  EXPECT_EQ(dom_key_down("F12", "F12", kNone).host, HostKey::kScreenshot);
  // Near misses of keys handled elsewhere: Pause without Ctrl is no break, and a letter with Alt
  // types nothing. The bytes C3 A9 are é in UTF-8, which must not fall back to the E of its code.
  for (const auto& [code, key, mods] : {std::tuple{"ShiftLeft", "Shift", kShift},
                                        {"KeyR", "r", kAlt},
                                        {"Pause", "Pause", kNone},
                                        {"KeyE", "\xC3\xA9", kNone},
                                        {"MetaLeft", "Meta", kNone}}) {
    const KeyDownAction a = dom_key_down(code, key, mods);
    EXPECT_EQ(a.host, HostKey::kNone) << code;
    EXPECT_FALSE(a.key.has_value()) << code;
  }
}

}  // namespace
}  // namespace pc::host
