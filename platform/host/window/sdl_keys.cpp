/*
 * Turns SDL's key symbols, scan codes and modifier bits into the shared table's PcKey and KeyMods.
 * A key is looked up by its place first, then by its symbol, as a letter, a function key or one of
 * the single cases.
 */
#include "platform/host/window/sdl_keys.h"

namespace pc::host {
namespace {

// Keypad keys by their place (scan code): their keysym follows Num Lock.
PcKey keypad_key(SDL_Scancode code) {
  // kOther doubles as "not found here", which sends pc_key() on to the symbol. Keypad Enter is
  // left to that second step, as it has a symbol of its own.
  switch (code) {
    case SDL_SCANCODE_KP_0:
      return PcKey::kKeypad0;
    case SDL_SCANCODE_KP_1:
      return PcKey::kKeypad1;
    case SDL_SCANCODE_KP_2:
      return PcKey::kKeypad2;
    case SDL_SCANCODE_KP_3:
      return PcKey::kKeypad3;
    case SDL_SCANCODE_KP_4:
      return PcKey::kKeypad4;
    case SDL_SCANCODE_KP_5:
      return PcKey::kKeypad5;
    case SDL_SCANCODE_KP_6:
      return PcKey::kKeypad6;
    case SDL_SCANCODE_KP_7:
      return PcKey::kKeypad7;
    case SDL_SCANCODE_KP_8:
      return PcKey::kKeypad8;
    case SDL_SCANCODE_KP_9:
      return PcKey::kKeypad9;
    case SDL_SCANCODE_KP_PERIOD:
      return PcKey::kKeypadPeriod;
    case SDL_SCANCODE_PAUSE:
      return PcKey::kPause;
    default:
      return PcKey::kOther;
  }
}

}  // namespace

PcKey pc_key(const SDL_Keysym& keysym) {
  if (const PcKey key = keypad_key(keysym.scancode); key != PcKey::kOther) return key;
  const SDL_Keycode sym = keysym.sym;
  // Relies on PcKey listing its letters in order without gaps: SDLK_c is 2 past SDLK_a and becomes
  // kA + 2. The function keys below need the same of kF1 to kF12.
  if (sym >= SDLK_a && sym <= SDLK_z)
    return static_cast<PcKey>(static_cast<int>(PcKey::kA) + (sym - SDLK_a));
  if (sym >= SDLK_F1 && sym <= SDLK_F12)
    return static_cast<PcKey>(static_cast<int>(PcKey::kF1) + (sym - SDLK_F1));
  switch (sym) {
    case SDLK_RETURN:
      return PcKey::kEnter;
    case SDLK_KP_ENTER:
      return PcKey::kKeypadEnter;
    case SDLK_ESCAPE:
      return PcKey::kEsc;
    case SDLK_TAB:
      return PcKey::kTab;
    case SDLK_BACKSPACE:
      return PcKey::kBackspace;
    case SDLK_PAUSE:
      return PcKey::kPause;
    case SDLK_UP:
      return PcKey::kUp;
    case SDLK_DOWN:
      return PcKey::kDown;
    case SDLK_LEFT:
      return PcKey::kLeft;
    case SDLK_RIGHT:
      return PcKey::kRight;
    case SDLK_HOME:
      return PcKey::kHome;
    case SDLK_END:
      return PcKey::kEnd;
    case SDLK_PAGEUP:
      return PcKey::kPgUp;
    case SDLK_PAGEDOWN:
      return PcKey::kPgDn;
    case SDLK_INSERT:
      return PcKey::kIns;
    case SDLK_DELETE:
      return PcKey::kDel;
    // Kept apart from kOther so that a modifier pressed alone can be told from an unknown key.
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
      return PcKey::kModifier;
    default:
      return PcKey::kOther;
  }
}

KeyMods key_mods(Uint16 mods) {
  // The values fill KeyMods by position, so their order must match its fields. Each mask but Num
  // Lock's covers the left and the right key.
  return {(mods & KMOD_SHIFT) != 0, (mods & KMOD_CTRL) != 0, (mods & KMOD_ALT) != 0,
          (mods & KMOD_NUM) != 0};
}

}  // namespace pc::host
