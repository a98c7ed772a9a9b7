// Runs a built program of the pack headless, as a user would from the command
// line, with its files in a scratch folder of the running test, and reads back
// its exit status and its trace. The infoview and wave end-to-end tests build
// on it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace program_test {

struct TraceEvent {
  pc::Micros t_us = 0;  // emulated time, exact as the trace gives it
  double t_ms = 0;      // the same in milliseconds
  std::string ev;
  std::map<std::string, long long> fields;
  std::map<std::string, std::string> texts;  // string fields ("name" of "program")
};

// A --shot=WHEN:FILE of the run, FILE named inside the scratch folder.
struct Shot {
  std::string when;  // "end" or emulated ms
  std::string file;  // e.g. "end.cells"
};

struct Run {
  int status = -1;  // the exit status; -1 when the program did not exit
  std::vector<TraceEvent> trace;
  std::string dir;  // the scratch folder that holds the shots

  std::vector<const TraceEvent*> events(const std::string& ev) const;
  // The bytes of a file in `dir` (empty when it is missing).
  std::vector<std::uint8_t> file(const std::string& name) const;
};

// Where the running test writes the files of `program`: a folder of its own
// in the build tree, named after the program and the test.
std::string scratch_dir(const std::string& program);

// Runs `program --host=headless OPTIONS... --trace=DIR/trace.jsonl` plus one
// --shot= for each shot, each option one word to the shell, its standard error
// into DIR/stderr.txt. DIR, scratch_dir(program), is emptied first and kept
// afterwards for a look.
Run run_headless(const std::string& program, const std::vector<std::string>& options,
                 const std::vector<Shot>& shots);

// The events of a trace file, one a line.
std::vector<TraceEvent> read_trace(const std::string& file);

}  // namespace program_test
