// The files that a process ended by a signal must not leave behind: the
// temporary files that outputs are written to before they take their names
// (output_file.h), and names taken for files not written yet (the window's
// numbered screenshots). A signal handler that ends the process removes them
// (run/stop_signals.h), so that neither a half-written temporary nor an empty
// name outlives it. The table is fixed, so that the handler walks it without
// taking a lock or allocating.
#pragma once

#include <sys/types.h>

#include <string>

namespace pc::host {

// Notes `path` for removal; with `dev` and `ino`, only while the name is
// still that file (a name taken and then filled by a rename is the finished
// file, and stays). The slot to forget it by; -1 when the table is full or
// the path too long (the file is then not removed at a signal).
int note_left_behind(const std::string& path, dev_t dev = 0, ino_t ino = 0);
// A temporary that is to take the name `file`, over an earlier file of that
// name when `earlier_kept`: its removal is reported under that name.
int note_left_behind(const std::string& path, const std::string& file, bool earlier_kept);

// The file is done with (renamed into place, or removed): no longer noted.
void forget_left_behind(int slot);

// Removes every file noted, and tells `removed` (when given) of each name
// that a temporary was to take, once a name. Async-signal-safe, as long as
// `removed` is: for the handler of a signal that ends the process.
void remove_left_behind(void (*removed)(const char* file, bool earlier_kept) = nullptr);

}  // namespace pc::host
