// The PC as a DOS program finds it: the Machine (the hardware) and, above
// it, what the BIOS, DOS and the console keep. The BIOS, DOS and console
// calls (bios.h, dos.h, console.h) work on a Services; the programs reach
// the current one through the free functions of pc.h and console.h, and it
// is the only global of platform/.
//
// Includes run one way (scripts/dev/check-includes): programs -> these
// services -> the Machine (machine.h) -> the hardware units.
#pragma once

#include <string_view>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/machine.h"

namespace pc {

class Services {
 public:
  // The BIOS's set-up at power-on: mode 03h, with no trace event. Sets the
  // Machine's INT 1Bh to the console's handler.
  Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  Machine machine;
  BiosVideoState bios;
  DosState dos;
  ConsoleState console;

  // Text mode 03h with the DOS prompt and `command` on it, the cursor on the
  // next row, as the screen was when DOS started the program.
  void power_on(std::string_view command);
};

// The Services that the programs' free functions reach. Inline: the programs'
// video memory stores go through it in their hottest loops.
namespace detail {
extern Services* current_services;
[[noreturn]] void no_current_services();
}  // namespace detail

inline Services& services() {
  if (detail::current_services == nullptr) [[unlikely]]
    detail::no_current_services();
  return *detail::current_services;
}
inline Machine& machine() { return services().machine; }

// Makes a Services current for its lifetime.
class ServicesScope {
 public:
  explicit ServicesScope(Services& s);
  ~ServicesScope();
  ServicesScope(const ServicesScope&) = delete;
  ServicesScope& operator=(const ServicesScope&) = delete;

 private:
  Services* previous_;
};

}  // namespace pc
