// The text console of infoview: the operations of a DOS-era CRT unit on the
// current Services (services.h). Writes go straight to text memory at the
// cursor in the current attribute and move the hardware cursor; after a
// Ctrl-Break the next GetKey or write puts "^C" and a line break on the screen
// and ends with 255.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

// The text console of infoview (a CRT unit): its attribute, the scan code
// of an extended key that GetKey returns on its next call, and the flag that
// its Ctrl-Break handler (INT 1Bh) sets.
struct ConsoleState {
  std::uint8_t attr = 0x07;
  std::optional<std::uint8_t> pending_scan;
  bool break_pending = false;
};

void ConsoleInit();
void SetTextColor(std::uint8_t k);
void SetTextBackground(std::uint8_t k);
void ClearScreen();
void MoveCursor(std::uint8_t x, std::uint8_t y);  // column, row from 1
void PutText(std::string_view s);
void PutChar(char ch);
void NewLine();
std::uint8_t GetKey();
void DelayMs(std::uint16_t n);
void ToneOn(std::uint16_t hz);
void ToneOff();
[[noreturn]] void ProgramExit(std::uint8_t code);

}  // namespace pc
