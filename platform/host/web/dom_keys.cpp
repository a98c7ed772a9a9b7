/*
 * Turns a browser keydown into a host action or a PC key. dom_pc_key() picks the key, first by the
 * letter the layout gives and then by the key's place. dom_key_down() settles Ctrl+Alt+B and the
 * keypad's Num Lock state before it asks map_key_down(), and tries map_text_input() only when that
 * yields neither a host action nor a key.
 */
#include "platform/host/web/dom_keys.h"

#include <array>
#include <utility>

namespace pc::host {
namespace {

constexpr std::array<std::pair<std::string_view, PcKey>, 46> kCodes = {{
    {"Enter", PcKey::kEnter},
    {"NumpadEnter", PcKey::kKeypadEnter},
    {"Escape", PcKey::kEsc},
    {"Tab", PcKey::kTab},
    {"Backspace", PcKey::kBackspace},
    {"Pause", PcKey::kPause},
    {"ArrowUp", PcKey::kUp},
    {"ArrowDown", PcKey::kDown},
    {"ArrowLeft", PcKey::kLeft},
    {"ArrowRight", PcKey::kRight},
    {"Home", PcKey::kHome},
    {"End", PcKey::kEnd},
    {"PageUp", PcKey::kPgUp},
    {"PageDown", PcKey::kPgDn},
    {"Insert", PcKey::kIns},
    {"Delete", PcKey::kDel},
    {"F1", PcKey::kF1},
    {"F2", PcKey::kF2},
    {"F3", PcKey::kF3},
    {"F4", PcKey::kF4},
    {"F5", PcKey::kF5},
    {"F6", PcKey::kF6},
    {"F7", PcKey::kF7},
    {"F8", PcKey::kF8},
    {"F9", PcKey::kF9},
    {"F10", PcKey::kF10},
    {"F11", PcKey::kF11},
    {"F12", PcKey::kF12},
    {"Numpad0", PcKey::kKeypad0},
    {"Numpad1", PcKey::kKeypad1},
    {"Numpad2", PcKey::kKeypad2},
    {"Numpad3", PcKey::kKeypad3},
    {"Numpad4", PcKey::kKeypad4},
    {"Numpad5", PcKey::kKeypad5},
    {"Numpad6", PcKey::kKeypad6},
    {"Numpad7", PcKey::kKeypad7},
    {"Numpad8", PcKey::kKeypad8},
    {"Numpad9", PcKey::kKeypad9},
    {"NumpadDecimal", PcKey::kKeypadPeriod},
    {"ShiftLeft", PcKey::kModifier},
    {"ShiftRight", PcKey::kModifier},
    {"ControlLeft", PcKey::kModifier},
    {"ControlRight", PcKey::kModifier},
    {"AltLeft", PcKey::kModifier},
    {"AltRight", PcKey::kModifier},
    {"CapsLock", PcKey::kModifier},
}};

PcKey letter(char ch) {
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  if (ch < 'a' || ch > 'z') return PcKey::kOther;
  // Needs kA to kZ to be consecutive and in alphabetical order: 'q' is 16 past 'a', so it becomes
  // kA + 16.
  return static_cast<PcKey>(static_cast<int>(PcKey::kA) + (ch - 'a'));
}

bool is_keypad(PcKey key) { return key >= PcKey::kKeypad0 && key <= PcKey::kKeypadPeriod; }

}  // namespace

PcKey dom_pc_key(std::string_view code, std::string_view key) {
  // Named keys ("Enter") and characters of several UTF-8 bytes are longer than one byte and skip
  // this; a digit gives kOther and goes on to the table.
  if (key.size() == 1) {
    if (const PcKey k = letter(key[0]); k != PcKey::kOther) return k;
  }
  for (const auto& [name, k] : kCodes)
    if (name == code) return k;
  // Reached when the layout's key is no Latin letter, as on a Cyrillic layout: "KeyQ" then counts
  // as Q by its place.
  if (code.size() == 4 && code.starts_with("Key")) return letter(code[3]);
  if (code == "NumLock" || code == "ScrollLock" || code.starts_with("Meta"))
    return PcKey::kModifier;
  return PcKey::kOther;
}

KeyDownAction dom_key_down(std::string_view code, std::string_view key, KeyMods mods) {
  const PcKey pc = dom_pc_key(code, key);
  if (mods.ctrl && mods.alt && pc == PcKey::kB) return {HostKey::kCtrlBreak, {}};
  // Numpad8 with key "8" sets num_lock; with "ArrowUp" it clears it, whatever the caller passed.
  mods.num_lock = is_keypad(pc) && key.size() == 1;
  KeyDownAction action = map_key_down(pc, mods);
  if (action.host == HostKey::kNone && !action.key) action.key = map_text_input(key, mods);
  return action;
}

}  // namespace pc::host
