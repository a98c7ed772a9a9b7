// The launcher around a program: parses the host options, checks the output
// files, picks the host (window where a display can be reached, else terminal
// where standard output is one that can address the cursor, else headless),
// powers on the Machine with the command that started the program on its DOS
// prompt, runs the program and returns its exit status (the program's own,
// or one of platform/exit_status.h).
#pragma once

#include <span>
#include <string_view>

#include "platform/exit_status.h"

namespace pc::host {

struct Program {
  std::string_view name;  // "infoview", "wave": window title, prompt, messages
  std::string_view version;
  void (*entry)();  // the program's main block; returns or ends through ProgramExit/DOS 4Ch
  // For --help: what the program is and how it ends, and its own exit statuses.
  std::string_view about = {};
  std::span<const ExitStatus> exit_statuses = {};
  // Sets the program's variables to their values at load, before every start:
  // a player's seek back runs the program again in the same process.
  void (*reset)() = nullptr;
};

int launch(const Program& program, int argc, char** argv);

}  // namespace pc::host
