/*
 * Turns SDL's keyboard events into keys for the emulated PC or actions for the host. Input comes
 * by two paths: map_key_down() handles host keys, Ctrl letters and keys without a character, while
 * map_text_input() handles printable characters, already shaped by the keyboard layout. A key that
 * the first path leaves without a KeyPress may still arrive through the second, so a key handled
 * by both would be typed twice.
 */
#include "platform/host/window/key_map.h"

#include <cstring>
#include <string_view>

#include "platform/keys.h"

namespace pc::host {
namespace {

std::optional<KeyPress> named(std::string_view name) { return key_for_name(name); }

// Keys that have no character of their own, by their PC name.
std::optional<KeyPress> plain_key(SDL_Keycode sym) {
  switch (sym) {
    // Both Enter keys give the same PC key.
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return named("enter");
    case SDLK_ESCAPE:
      return named("esc");
    case SDLK_UP:
      return named("up");
    case SDLK_DOWN:
      return named("down");
    case SDLK_LEFT:
      return named("left");
    case SDLK_RIGHT:
      return named("right");
    case SDLK_HOME:
      return named("home");
    case SDLK_END:
      return named("end");
    case SDLK_PAGEUP:
      return named("pgup");
    case SDLK_PAGEDOWN:
      return named("pgdn");
    case SDLK_INSERT:
      return named("ins");
    case SDLK_DELETE:
      return named("del");
    case SDLK_TAB:
      return named("tab");
    case SDLK_BACKSPACE:
      return named("backspace");
    case SDLK_F1:
      return named("f1");
    case SDLK_F2:
      return named("f2");
    case SDLK_F3:
      return named("f3");
    case SDLK_F4:
      return named("f4");
    case SDLK_F5:
      return named("f5");
    case SDLK_F6:
      return named("f6");
    case SDLK_F7:
      return named("f7");
    case SDLK_F8:
      return named("f8");
    case SDLK_F9:
      return named("f9");
    case SDLK_F10:
      return named("f10");
    default:
      return std::nullopt;
  }
}

// The keypad with Num Lock off moves the cursor, as on the PC; with Num Lock
// on its digits arrive as text input.
std::optional<KeyPress> keypad_movement(SDL_Scancode code) {
  // Goes by scancode, the key's physical place, and so does not depend on the layout or on what
  // the key currently produces.
  switch (code) {
    case SDL_SCANCODE_KP_8:
      return named("up");
    case SDL_SCANCODE_KP_2:
      return named("down");
    case SDL_SCANCODE_KP_4:
      return named("left");
    case SDL_SCANCODE_KP_6:
      return named("right");
    case SDL_SCANCODE_KP_7:
      return named("home");
    case SDL_SCANCODE_KP_1:
      return named("end");
    case SDL_SCANCODE_KP_9:
      return named("pgup");
    case SDL_SCANCODE_KP_3:
      return named("pgdn");
    case SDL_SCANCODE_KP_0:
      return named("ins");
    case SDL_SCANCODE_KP_PERIOD:
      return named("del");
    default:
      return std::nullopt;
  }
}

}  // namespace

KeyDownAction map_key_down(const SDL_Keysym& keysym) {
  const Uint16 mods = keysym.mod;
  const bool alt = (mods & KMOD_ALT) != 0;
  const bool ctrl = (mods & KMOD_CTRL) != 0;
  const bool shift = (mods & KMOD_SHIFT) != 0;
  const SDL_Keycode sym = keysym.sym;

  // Host keys are tested before anything else, so they never reach the PC. Alt+Enter has to come
  // before the general Alt test below, which would swallow it.
  if (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) return {HostKey::kToggleFullscreen, {}};
  if (sym == SDLK_F11) return {HostKey::kToggleFullscreen, {}};
  if (sym == SDLK_F12) return {HostKey::kScreenshot, {}};
  // The scancode is tested as well, so the physical Pause key counts even when its keycode is a
  // different one.
  if (ctrl && (sym == SDLK_PAUSE || keysym.scancode == SDL_SCANCODE_PAUSE)) {
    return {HostKey::kCtrlBreak, {}};
  }
  if (alt) return {};  // Alt combinations are not typed

  // SDL's letter keycodes are the lowercase ASCII codes, so the cast gives 'a' to 'z', with Shift
  // held or not. These keys must be handled here because map_text_input() refuses text while Ctrl
  // is down.
  if (ctrl && sym >= SDLK_a && sym <= SDLK_z)
    return {HostKey::kNone, ctrl_letter_key(static_cast<char>(sym))};
  // Comes before plain_key(), which looks at no modifiers and would return an ordinary Tab.
  if (sym == SDLK_TAB && shift) return {HostKey::kNone, kBackTab};
  if ((mods & KMOD_NUM) == 0) {
    // A key outside the keypad's movement keys finds nothing here and goes on to plain_key().
    if (auto key = keypad_movement(keysym.scancode)) return {HostKey::kNone, key};
  }
  // Letters, digits and punctuation give an empty key here and are left to text input.
  return {HostKey::kNone, plain_key(sym)};
}

std::optional<KeyPress> map_text_input(const char* utf8, Uint16 mods) {
  if ((mods & (KMOD_ALT | KMOD_CTRL)) != 0) return std::nullopt;
  // One byte of UTF-8 is one ASCII character: "a" passes, while "é" takes two bytes and is
  // dropped, as is empty text.
  if (utf8 == nullptr || std::strlen(utf8) != 1) return std::nullopt;
  const char ch = utf8[0];
  // Keeps space to tilde. Control characters and DEL (0x7F) are refused, and a byte above that
  // fails whether char is signed or not.
  if (ch < 0x20 || ch > 0x7E) return std::nullopt;
  return key_for_char(ch);
}

// Covers the lock keys as well as Shift, Ctrl, Alt and the GUI keys, on both sides of the
// keyboard.
bool is_modifier_key(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

}  // namespace pc::host
