// DOS services (INT 21h 06h, 09h, 4Ch) and COMMAND.COM's prompt.
#include "platform/dos.h"

#include <utility>

#include "platform/bios.h"
#include "platform/machine.h"

namespace pc {
namespace {

std::uint8_t attr_at_cursor(const Machine& m) { return m.vga.text[2u * m.bios.cursor_cell() + 1]; }

// DOS writes characters through the BIOS teletype, which keeps the cells'
// attributes; a scroll brings in a row in the attribute under the cursor.
void put(Machine& m, std::uint8_t ch) { int10_teletype(m, ch, attr_at_cursor(m), false); }

}  // namespace

bool int21_direct_input(Machine& m, std::uint8_t& ch) {
  if (m.dos.pending_scan) {
    ch = *std::exchange(m.dos.pending_scan, std::nullopt);
    return true;
  }
  KeyPress key;
  if (!m.poll_key(key)) return false;
  if (key.ch == 0 && key.scan == 0) {
    // The 0000h of Ctrl-Break reaches the program as Ctrl-C; this function
    // does not check for it, so the program simply gets the character.
    m.clear_break();
    ch = 0x03;
    return true;
  }
  // An extended key: 0 now, the scan code on the next call.
  if (key.ch == 0) m.dos.pending_scan = key.scan;
  ch = key.ch;
  return true;
}

void int21_print_string(Machine& m, const std::uint8_t* text) {
  for (; *text != '$'; ++text) put(m, *text);
}

void int21_exit(Machine& m, std::uint8_t code) { m.exit(code); }

void dos_show_prompt(Machine& m) {
  put(m, '\r');
  put(m, '\n');
  for (const char c : kDosPrompt) put(m, static_cast<std::uint8_t>(c));
}

}  // namespace pc
