// Key names and the US keyboard's scan codes: what a key script word, a
// window key or a terminal byte puts into the BIOS buffer.
#include "platform/keys.h"

#include <array>

namespace pc {
namespace {

struct NamedKey {
  std::string_view name;
  KeyPress key;
};

constexpr std::array<NamedKey, 27> kNamedKeys = {{
    {"enter", {13, scan::kEnter}},
    {"esc", {27, scan::kEsc}},
    {"up", {0, scan::kUp}},
    {"down", {0, scan::kDown}},
    {"left", {0, scan::kLeft}},
    {"right", {0, scan::kRight}},
    {"home", {0, scan::kHome}},
    {"end", {0, scan::kEnd}},
    {"pgup", {0, scan::kPgUp}},
    {"pgdn", {0, scan::kPgDn}},
    {"ins", {0, scan::kIns}},
    {"del", {0, scan::kDel}},
    {"space", {' ', scan::kSpace}},
    {"tab", {9, scan::kTab}},
    {"backspace", {8, scan::kBackspace}},
    {"f1", {0, scan::kF1}},
    {"f2", {0, scan::kF1 + 1}},
    {"f3", {0, scan::kF1 + 2}},
    {"f4", {0, scan::kF1 + 3}},
    {"f5", {0, scan::kF1 + 4}},
    {"f6", {0, scan::kF1 + 5}},
    {"f7", {0, scan::kF1 + 6}},
    {"f8", {0, scan::kF1 + 7}},
    {"f9", {0, scan::kF1 + 8}},
    {"f10", {0, scan::kF10}},
    {"f11", {0, scan::kF11}},
    {"f12", {0, scan::kF12}},
}};

// The US layout, key by key: the unshifted and the shifted character of each
// key, and its scan code.
struct KeyCap {
  char plain;
  char shifted;
  std::uint8_t scan;
};

constexpr std::array<KeyCap, 47> kKeyCaps = {{
    {'1', '!', 0x02}, {'2', '@', 0x03},  {'3', '#', 0x04}, {'4', '$', 0x05}, {'5', '%', 0x06},
    {'6', '^', 0x07}, {'7', '&', 0x08},  {'8', '*', 0x09}, {'9', '(', 0x0A}, {'0', ')', 0x0B},
    {'-', '_', 0x0C}, {'=', '+', 0x0D},  {'q', 'Q', 0x10}, {'w', 'W', 0x11}, {'e', 'E', 0x12},
    {'r', 'R', 0x13}, {'t', 'T', 0x14},  {'y', 'Y', 0x15}, {'u', 'U', 0x16}, {'i', 'I', 0x17},
    {'o', 'O', 0x18}, {'p', 'P', 0x19},  {'[', '{', 0x1A}, {']', '}', 0x1B}, {'a', 'A', 0x1E},
    {'s', 'S', 0x1F}, {'d', 'D', 0x20},  {'f', 'F', 0x21}, {'g', 'G', 0x22}, {'h', 'H', 0x23},
    {'j', 'J', 0x24}, {'k', 'K', 0x25},  {'l', 'L', 0x26}, {';', ':', 0x27}, {'\'', '"', 0x28},
    {'`', '~', 0x29}, {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E},
    {'v', 'V', 0x2F}, {'b', 'B', 0x30},  {'n', 'N', 0x31}, {'m', 'M', 0x32}, {',', '<', 0x33},
    {'.', '>', 0x34}, {'/', '?', 0x35},
}};

}  // namespace

std::optional<KeyPress> key_for_char(char ch) {
  // Enter, Esc, Space, Tab and Backspace: the named keys with a character.
  for (const NamedKey& k : kNamedKeys) {
    if (k.key.ch != 0 && k.key.ch == static_cast<std::uint8_t>(ch)) return k.key;
  }
  for (const KeyCap& cap : kKeyCaps) {
    if (ch == cap.plain || ch == cap.shifted)
      return KeyPress{static_cast<std::uint8_t>(ch), cap.scan};
  }
  return std::nullopt;
}

std::optional<KeyPress> key_for_name(std::string_view name) {
  for (const NamedKey& k : kNamedKeys) {
    if (name == k.name) return k.key;
  }
  if (name.size() == 1 && name[0] > ' ' && name[0] < 0x7F) return key_for_char(name[0]);
  return std::nullopt;
}

std::optional<std::string_view> name_of_key(KeyPress key) {
  for (const NamedKey& k : kNamedKeys) {
    if (key == k.key) return k.name;
  }
  for (const KeyCap& cap : kKeyCaps) {
    // Views into the table itself, which outlives every caller.
    for (const char* c : {&cap.plain, &cap.shifted}) {
      if (key == KeyPress{static_cast<std::uint8_t>(*c), cap.scan}) return std::string_view(c, 1);
    }
  }
  return std::nullopt;
}

std::optional<KeyPress> ctrl_letter_key(char letter) {
  if (letter < 'a' || letter > 'z') return std::nullopt;
  return KeyPress{static_cast<std::uint8_t>(letter - 'a' + 1), key_for_char(letter)->scan};
}

}  // namespace pc
