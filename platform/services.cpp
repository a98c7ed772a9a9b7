// The services over the Machine: power-on as DOS leaves the screen to a
// program, the console's Ctrl-Break handler, and the one current Services
// that the programs' free functions reach.
#include "platform/services.h"

#include <cstdio>
#include <cstdlib>

namespace pc {

Services::Services() {
  // INT 1Bh: the console's handler notes the break for its next key read or
  // write (console.cpp); DOS 06h clears it when it hands over the 0000h key.
  machine.on_ctrl_break = [this] { console.break_pending = true; };
  bios_program_mode(*this, 0x03);
}

void Services::power_on(std::string_view command) {
  // The mode set latches the start address too: the display has shown this
  // screen since power-on.
  bios_program_mode(*this, 0x03);
  // The prompt and the command as DOS echoed them, then the line end of Enter.
  for (const char c : kDosPrompt) int10_teletype(*this, static_cast<std::uint8_t>(c), 0x07, false);
  for (const char c : command) int10_teletype(*this, static_cast<std::uint8_t>(c), 0x07, false);
  int10_teletype(*this, '\r', 0x07, false);
  int10_teletype(*this, '\n', 0x07, false);
}

namespace detail {

Services* current_services = nullptr;

void no_current_services() {
  std::fputs("platform: no current Services (a ServicesScope is missing)\n", stderr);
  std::abort();
}

}  // namespace detail

ServicesScope::ServicesScope(Services& s) : previous_(detail::current_services) {
  detail::current_services = &s;
}
ServicesScope::~ServicesScope() { detail::current_services = previous_; }

}  // namespace pc
