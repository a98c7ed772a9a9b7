/*
 * Decides whether the terminal host can use standard output: first that it is a terminal, then
 * that TERM names one with cursor addressing, giving the reason in `why` otherwise.
 */
#include "platform/host/terminal/terminal_availability.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/host/terminal/terminfo.h"

namespace pc::host {

Availability terminal_availability(const LaunchOptions&, std::string& why) {
  if (::isatty(STDOUT_FILENO) != 1) {
    why = "standard output is not a terminal";
    return Availability::kNone;
  }
  const char* term = std::getenv("TERM");
  if (!has_cursor_addressing(term)) {
    // TERM may be null here, so it is tested before a string is built from it.
    why = "needs a terminal with cursor addressing (" +
          (term == nullptr || *term == '\0' ? std::string("TERM is not set")
                                            : "TERM=" + std::string(term) + " has none") +
          ")";
    return Availability::kUnusable;
  }
  return Availability::kHere;
}

}  // namespace pc::host
