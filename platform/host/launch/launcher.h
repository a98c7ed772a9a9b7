// The launcher around a program: parses the host options, checks the output
// files, picks the host (window where a display can be reached, else terminal
// where standard output is one that can address the cursor, else headless),
// powers on the Machine with the command that started the program on its DOS
// prompt, runs the program and returns its exit status (2 for a bad option,
// script word or two outputs for one file, 3 when a headless script ran out,
// 4 when an output file cannot be written, 5 when no host can show it, 128 +
// the signal for a run stopped by SIGINT, SIGTERM or SIGHUP).
#pragma once

#include <string_view>

namespace pc::host {

struct Program {
  std::string_view name;  // "infoview", "wave": window title, prompt, messages
  std::string_view version;
  void (*entry)();  // the program's main block; returns or ends through ProgramExit/DOS 4Ch
  // For --help: what the program is and how it ends, and its own exit statuses.
  std::string_view about = {};
  std::string_view exit_statuses = {};
};

int launch(const Program& program, int argc, char** argv);

}  // namespace pc::host
