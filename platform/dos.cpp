// DOS services (INT 21h 06h, 09h, 4Ch) and COMMAND.COM's prompt.
#include "platform/dos.h"

#include <utility>

#include "platform/services.h"

namespace pc {
namespace {

std::uint8_t attr_at_cursor(const Services& s) {
  return s.machine.vga.text[2u * s.bios.cursor_cell() + 1];
}

// DOS writes characters through the BIOS teletype, which keeps the cells'
// attributes; a scroll brings in a row in the attribute under the cursor.
void put(Services& s, std::uint8_t ch) { int10_teletype(s, ch, attr_at_cursor(s), false); }

}  // namespace

bool int21_direct_input(Services& s, std::uint8_t& ch) {
  if (s.dos.pending_scan) {
    ch = *std::exchange(s.dos.pending_scan, std::nullopt);
    return true;
  }
  KeyPress key;
  if (!s.machine.poll_key(key)) return false;
  if (key.ch == 0 && key.scan == 0) {
    // The 0000h of Ctrl-Break reaches the program as Ctrl-C; this function
    // does not check for it, so the program simply gets the character.
    s.console.break_pending = false;  // handed over: the console will not see it
    ch = 0x03;
    return true;
  }
  // An extended key: 0 now, the scan code on the next call.
  if (key.ch == 0) s.dos.pending_scan = key.scan;
  ch = key.ch;
  return true;
}

void int21_print_string(Services& s, const std::uint8_t* text) {
  for (; *text != '$'; ++text) put(s, *text);
}

void int21_exit(Services& s, std::uint8_t code) { s.machine.exit(code); }

void dos_show_prompt(Services& s) {
  put(s, '\r');
  put(s, '\n');
  for (const char c : kDosPrompt) put(s, static_cast<std::uint8_t>(c));
}

}  // namespace pc
