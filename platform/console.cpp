// The text console of infoview, as a DOS-era CRT unit does it: characters go
// straight into text memory at the BIOS cursor in the current attribute, and
// the hardware cursor follows every write. A Ctrl-Break seen at the next key
// read or write prints "^C" and a line break and ends the program with 255.
#include "platform/console.h"

#include <utility>

#include "platform/bios.h"
#include "platform/exit_status.h"
#include "platform/machine.h"

namespace pc {
namespace {

constexpr int kColumns = 80, kRows = 25;

// One character without the break check: the BIOS teletype, writing the
// console's attribute with it and into the blank row a scroll brings in.
void put_raw(Machine& m, std::uint8_t ch) { int10_teletype(m, ch, m.console.attr, true); }

void check_break(Machine& m) {
  if (!m.break_pending()) return;
  m.clear_break();
  m.keyboard.clear();
  m.console.pending_scan.reset();
  for (const std::uint8_t ch : {'^', 'C', '\r', '\n'}) put_raw(m, ch);
  m.exit(kExitCtrlBreak);
}

}  // namespace

void ConsoleInit() {
  Machine& m = machine();
  if (m.vga.graphics_mode() || m.bios.mode != 0x03) int10_set_mode(m, 0x03);
  m.console.attr = m.vga.text[2u * m.bios.cursor_cell() + 1] & 0x7F;
  m.console.pending_scan.reset();
}

void SetTextColor(std::uint8_t k) {
  std::uint8_t& attr = machine().console.attr;
  attr = static_cast<std::uint8_t>((attr & 0x70) | (k & 0x0F) | (k >= 16 ? 0x80 : 0));
}

void SetTextBackground(std::uint8_t k) {
  std::uint8_t& attr = machine().console.attr;
  attr = static_cast<std::uint8_t>((attr & 0x8F) | (k & 0x07) << 4);
}

void ClearScreen() {
  Machine& m = machine();
  m.vga.clear_text(0, kColumns * kRows, m.console.attr);
  int10_set_cursor_position(m, 0, 0, 0);
}

void MoveCursor(std::uint8_t x, std::uint8_t y) {
  if (x < 1 || x > kColumns || y < 1 || y > kRows) return;
  int10_set_cursor_position(machine(), 0, static_cast<std::uint8_t>(y - 1),
                            static_cast<std::uint8_t>(x - 1));
}

void PutText(std::string_view s) {
  Machine& m = machine();
  check_break(m);
  for (const char c : s) put_raw(m, static_cast<std::uint8_t>(c));
}

void PutChar(char ch) {
  Machine& m = machine();
  check_break(m);
  put_raw(m, static_cast<std::uint8_t>(ch));
}

void NewLine() {
  Machine& m = machine();
  check_break(m);
  put_raw(m, '\r');
  put_raw(m, '\n');
}

std::uint8_t GetKey() {
  Machine& m = machine();
  check_break(m);
  if (m.console.pending_scan) return *std::exchange(m.console.pending_scan, std::nullopt);
  const KeyPress key = m.wait_key();
  check_break(m);  // Ctrl-Break while waiting: its 0000h key is not handed over
  if (key.ch == 0) m.console.pending_scan = key.scan;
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
