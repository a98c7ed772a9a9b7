// The text console of infoview, as a DOS-era CRT unit does it: characters go
// straight into text memory at the BIOS cursor in the current attribute, and
// the hardware cursor follows every write. A Ctrl-Break seen at the next key
// read or write prints "^C" and a line break and ends the program with 255.
#include "platform/console.h"

#include <utility>

#include "platform/exit_status.h"
#include "platform/services.h"

namespace pc {
namespace {

constexpr int kColumns = 80, kRows = 25;

// One character without the break check: the BIOS teletype, writing the
// console's attribute with it and into the blank row a scroll brings in.
void put_raw(Services& s, std::uint8_t ch) { int10_teletype(s, ch, s.console.attr, true); }

void check_break(Services& s) {
  if (!s.console.break_pending) return;
  s.console.break_pending = false;
  s.machine.keyboard.clear();
  s.console.pending_scan.reset();
  for (const std::uint8_t ch : {'^', 'C', '\r', '\n'}) put_raw(s, ch);
  s.machine.exit(kExitCtrlBreak);
}

}  // namespace

void ConsoleInit() {
  Services& s = services();
  if (s.machine.vga.graphics_mode() || s.bios.mode != 0x03) int10_set_mode(s, 0x03);
  s.console.attr = s.machine.vga.text[2u * s.bios.cursor_cell() + 1] & 0x7F;
  s.console.pending_scan.reset();
}

void SetTextColor(std::uint8_t k) {
  std::uint8_t& attr = services().console.attr;
  attr = static_cast<std::uint8_t>((attr & 0x70) | (k & 0x0F) | (k >= 16 ? 0x80 : 0));
}

void SetTextBackground(std::uint8_t k) {
  std::uint8_t& attr = services().console.attr;
  attr = static_cast<std::uint8_t>((attr & 0x8F) | (k & 0x07) << 4);
}

void ClearScreen() {
  Services& s = services();
  s.machine.vga.clear_text(0, kColumns * kRows, s.console.attr);
  int10_set_cursor_position(s, 0, 0, 0);
}

void MoveCursor(std::uint8_t x, std::uint8_t y) {
  if (x < 1 || x > kColumns || y < 1 || y > kRows) return;
  int10_set_cursor_position(services(), 0, static_cast<std::uint8_t>(y - 1),
                            static_cast<std::uint8_t>(x - 1));
}

void PutText(std::string_view text) {
  Services& s = services();
  check_break(s);
  for (const char c : text) put_raw(s, static_cast<std::uint8_t>(c));
}

void PutChar(char ch) {
  Services& s = services();
  check_break(s);
  put_raw(s, static_cast<std::uint8_t>(ch));
}

void NewLine() {
  Services& s = services();
  check_break(s);
  put_raw(s, '\r');
  put_raw(s, '\n');
}

std::uint8_t GetKey() {
  Services& s = services();
  check_break(s);
  if (s.console.pending_scan) return *std::exchange(s.console.pending_scan, std::nullopt);
  const KeyPress key = s.machine.wait_key();
  check_break(s);  // Ctrl-Break while waiting: its 0000h key is not handed over
  if (key.ch == 0) s.console.pending_scan = key.scan;
  return key.ch;
}

void DelayMs(std::uint16_t n) { machine().delay_us(Micros{n} * 1000); }

void ToneOn(std::uint16_t hz) {
  if (hz <= 18) return;  // the divisor would not fit the timer's 16 bits
  Machine& m = machine();
  speaker_on(m, static_cast<std::uint16_t>(kTimerWholeHz / hz));
  m.record("tone-on", {{"hz", hz}});
}

void ToneOff() {
  Machine& m = machine();
  speaker_off(m);
  m.record("tone-off");
}

void ProgramExit(std::uint8_t code) { machine().exit(code); }

}  // namespace pc
