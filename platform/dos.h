// DOS services (INT 21h) as the programs call them, on the services
// (services.h) over a Machine, and the prompt that COMMAND.COM prints when a
// program has ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

class Services;

// What DOS keeps for function 06h: the scan code of an extended key, handed
// over on the call after the 0 that announced it.
struct DosState {
  std::optional<std::uint8_t> pending_scan;
};

inline constexpr std::string_view kDosPrompt = "C:\\ZEL96>";

// 06h with DL = FFh: a waiting character is handed over (true), or none (false).
bool int21_direct_input(Services& s, std::uint8_t& ch);
// 09h: the text up to "$" at the cursor, through the BIOS teletype.
void int21_print_string(Services& s, const std::uint8_t* text);
// 4Ch: end the program with a return code.
[[noreturn]] void int21_exit(Services& s, std::uint8_t code);
// What COMMAND.COM shows when it takes over again: CR LF, then the prompt.
void dos_show_prompt(Services& s);

}  // namespace pc
