// What the page calls into the program while it sleeps; none lets time pass.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <iterator>

#include "platform/host/formats/exact_ms.h"
#include "platform/host/picture/picture_geometry.h"
#include "platform/host/web/dom_keys.h"
#include "platform/host/web/link_replay.h"
#include "platform/host/web/page_shots.h"

extern "C" {

// A keydown: `code` and `key` as the KeyboardEvent has them, `mods` bit 0
// Shift, 1 Ctrl, 2 Alt. Returns 0 when the key is not the program's (the
// browser keeps it); else 1 | character << 8 | scan << 16 for a PC key, 2 for
// Ctrl-Break, 3 for fullscreen, 4 for a screenshot, 5 to start or stop a clip.
EMSCRIPTEN_KEEPALIVE int web_key_down(const char* code, const char* key, int mods) {
  using namespace pc::host;
  const KeyDownAction action =
      dom_key_down(code, key, KeyMods{(mods & 1) != 0, (mods & 2) != 0, (mods & 4) != 0, false});
  switch (action.host) {
    case HostKey::kCtrlBreak:
      return 2;
    case HostKey::kToggleFullscreen:
      return 3;
    case HostKey::kScreenshot:
      return 4;
    case HostKey::kRecord:
      return 5;
    case HostKey::kNone:
      break;
  }
  if (!action.key) return 0;
  return 1 | action.key->ch << 8 | action.key->scan << 16;
}

// Before main: the run replays to the emulated moment `ms` (milliseconds with
// up to three decimals, as a key script's @MS) and goes on live from there.
// Returns 0 for a moment that is none, 2 for one too large (the page says
// which).
EMSCRIPTEN_KEEPALIVE int web_replay_to(const char* ms) {
  pc::Micros us = 0;
  if (!pc::host::parse_exact_ms(ms, us)) return pc::host::exact_ms_too_large(ms) ? 2 : 0;
  pc::host::LinkReplay::ask(us);
  return 1;
}

// The page asks for a shot of the screen, written to `name` (its ending picks
// the form, as --shot's) at the next whole millisecond (page_shots.h).
EMSCRIPTEN_KEEPALIVE void web_ask_shot(const char* name) { pc::host::PageShots::ask(name); }

// Where a pic_w x pic_h picture goes on an out_w x out_h canvas: the 4:3
// rectangle and the whole pre-scale factors, as x, y, w, h, across, down.
EMSCRIPTEN_KEEPALIVE const int* web_layout(int out_w, int out_h, int pic_w, int pic_h) {
  using namespace pc::host;
  static int layout[6];
  const Rect r = fit_four_by_three(out_w, out_h);
  const Prescale s = prescale_for(pic_w, pic_h, r, 8192, 8192);
  const int values[6] = {r.x, r.y, r.w, r.h, s.x, s.y};
  std::copy(std::begin(values), std::end(values), layout);
  return layout;
}
}
