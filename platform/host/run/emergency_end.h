// Ending the run from a place that cannot return to it. Xlib calls its IO
// error handler when the display's connection is lost (the X server gone, the
// window's client killed) and exits the process if the handler returns;
// neither a C++ exception nor a longjmp may leave through Xlib's and SDL's C
// frames (no unwind information, locks held), and neither library can be
// used again after such an error. So the launcher registers, for the time of a
// run, how to end it from there: the line is printed, the run's parts write
// their files (end shots, the trace with its exit, the audio) from the
// Machine as it stands, the files not whole by then are removed (their
// temporaries, formats/left_behind.h), and the process leaves with _exit,
// running no destructor or atexit handler that could touch the dead display.
#pragma once

#include <functional>
#include <string>

namespace pc::host {

// The launcher's part: print `why`, write the files, return the status.
using EmergencyEnd = std::function<int(int code, const std::string& why)>;

// Registered for the time of a run; an empty function clears it.
void set_emergency_end(EmergencyEnd end);

// Ends the run and the process with the registered function's status (with
// `code` when none is registered). Not for signal handlers: it writes files.
[[noreturn]] void end_run_now(int code, const std::string& why);

}  // namespace pc::host
