// The exit statuses of a run, each defined once: the machine, the run, the
// hosts and the launcher end a run with these, and --help prints its list
// from kLauncherExitStatuses. A program's own statuses (0, and 255 for
// infoview's Ctrl-Break) are its own lines of that list. In platform/, beside
// the machine, so that the machine and every layer above it can name them.
#pragma once

#include <csignal>
#include <string_view>

namespace pc {

inline constexpr int kExitBadUsage = 2;    // a bad option, key word, or two outputs for one file
inline constexpr int kExitNoMoreKeys = 3;  // a run waits for a key that will not come, or
                                           // its key script stops it
inline constexpr int kExitFileError = 4;   // an output file cannot be written
inline constexpr int kExitNoHost = 5;      // nothing can show the program here
inline constexpr int kExitInternal = 70;
// DOS's status for a program that Ctrl-Break ended.
inline constexpr int kExitCtrlBreak = 255;

// A run ended by a signal: 128 + the signal, as a shell reports it.
inline constexpr int kExitSignalBase = 128;
// A run its user broke off (SIGINT's status): also a window closed, destroyed
// or its display lost, and the page's "Run again". Distinct from the
// programs' own statuses and the launcher's.
inline constexpr int kExitInterrupted = kExitSignalBase + SIGINT;

struct ExitStatus {
  int code;
  std::string_view meaning;  // one sentence, unwrapped; --help wraps it
};

// The statuses of the launcher, the run and the hosts, as --help lists them.
inline constexpr ExitStatus kLauncherExitStatuses[] = {
    {kExitBadUsage,
     "a bad option or key script word, or two outputs naming one file (nothing is run)"},
    {kExitNoMoreKeys,
     "a headless run waits for a key after its script is used up, a terminal run's standard "
     "input gives no more keys, or the key script stops the run (its stop, or a replayed run "
     "that was stopped)"},
    {kExitFileError,
     "an output file cannot be written (found before the run: nothing is run; failing while it "
     "is written: the other outputs are still written)"},
    {kExitNoHost,
     "the host asked for cannot run here (no display, no terminal with cursor addressing), or "
     "nothing can show the program and no keys or outputs were given (nothing is run)"},
    {kExitInternal, "an internal error"},
    {kExitSignalBase + SIGHUP, "the run was ended by SIGHUP"},
    {kExitInterrupted,
     "the window was closed (or destroyed, or its display lost), or the run ended by SIGINT, "
     "before the program ended"},
    {kExitSignalBase + SIGTERM, "the run was ended by SIGTERM"},
};

}  // namespace pc
