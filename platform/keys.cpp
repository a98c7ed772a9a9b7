// Key names and the US keyboard's scan codes: what a key script word, a
// window key or a terminal byte puts into the BIOS buffer.
#include "platform/keys.h"

#include <array>
#include <string>

namespace pc {
namespace {

struct NamedKey {
  std::string_view name;
  KeyPress key;
};

constexpr std::array<NamedKey, 17> kNamedKeys = {{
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
  switch (ch) {
    case 13:
      return KeyPress{13, scan::kEnter};
    case 27:
      return KeyPress{27, scan::kEsc};
    case 9:
      return KeyPress{9, scan::kTab};
    case 8:
      return KeyPress{8, scan::kBackspace};
    case ' ':
      return KeyPress{' ', scan::kSpace};
    default:
      break;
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
  // f1-f10: scan codes 3Bh-44h
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
    const std::string digits(name.substr(1));
    if (digits.find_first_not_of("0123456789") == std::string::npos && digits[0] != '0') {
      const int n = std::stoi(digits);
      if (n >= 1 && n <= 10) return KeyPress{0, static_cast<std::uint8_t>(scan::kF1 + n - 1)};
    }
  }
  if (name.size() == 1 && name[0] > ' ' && name[0] < 0x7F) return key_for_char(name[0]);
  return std::nullopt;
}

}  // namespace pc
