/*
 * Queues the page's strokes and types them in the order they came. Typing and dropping both empty
 * the page's queue first, so a dropped stroke cannot turn up later.
 */
#include "platform/host/web/page_strokes.h"

#include <cstdint>

#include "platform/host/keys/key_stroke.h"
#include "platform/host/web/browser.h"

namespace pc::host {
namespace {

// Lies just above the 16 bits a key's two bytes fill, so no such key equals it.
constexpr int kCtrlBreakStroke = 1 << 16;

}  // namespace

void PageStrokes::take() {
  for (int stroke = web_take_stroke(); stroke >= 0; stroke = web_take_stroke())
    strokes_.push_back(stroke);
}

void PageStrokes::type_into(Machine& machine) {
  take();
  for (; !strokes_.empty(); strokes_.pop_front()) {
    // 0x1E61 splits into 0x61 and 0x1E.
    const int stroke = strokes_.front();
    if (stroke == kCtrlBreakStroke)
      type_stroke(machine, KeyStroke{true, {}});
    else
      type_stroke(machine, KeyStroke{false,
                                     {static_cast<std::uint8_t>(stroke & 0xFF),
                                      static_cast<std::uint8_t>(stroke >> 8 & 0xFF)}});
  }
}

void PageStrokes::drop() {
  take();
  strokes_.clear();
}

}  // namespace pc::host
