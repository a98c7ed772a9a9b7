/*
 * Builds one shell command line, runs it to its end and turns the JSON lines the program wrote
 * into TraceEvents. run_headless drives the rest: scratch_dir names the folder, quote guards each
 * word, read_trace parses the trace with parse_us for its times. The Run it returns holds the
 * events in memory but only the folder's path, so Run::file reads from disk at the time of the
 * call.
 */
#include "tests/common/program_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#ifndef PROGRAM_RUN_SCRATCH_DIR
#error "PROGRAM_RUN_SCRATCH_DIR must name a folder in the build tree for the runs' files"
#endif

namespace program_test {

namespace fs = std::filesystem;

namespace {

// Inside single quotes the shell takes every character literally but the quote itself, so that one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
  std::string out = "'";
  for (const char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// "1234.567" -> 1234567: the trace gives milliseconds with at most three decimals.
pc::Micros parse_us(const std::string& ms) {
  const std::size_t dot = ms.find('.');
  std::string fraction = dot == std::string::npos ? "" : ms.substr(dot + 1);
  EXPECT_LE(fraction.size(), 3u) << "a time finer than a microsecond: " << ms;
  // Pads on the right, so "12.5" gives "500" and 12500 us; a time with no dot gets "000".
  fraction.resize(3, '0');
  return std::stoull(ms.substr(0, dot)) * 1000 + std::stoull(fraction);
}

}  // namespace

// The pointers lead into this Run's own trace: they hold only while the Run lives and its trace is
// unchanged.
std::vector<const TraceEvent*> Run::events(const std::string& ev) const {
  std::vector<const TraceEvent*> out;
  for (const TraceEvent& e : trace)
    if (e.ev == ev) out.push_back(&e);
  return out;
}

std::vector<std::uint8_t> Run::file(const std::string& name) const {
  std::ifstream in(fs::path(dir) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string scratch_dir(const std::string& program) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Parameterized tests have slashes in their names, which would make nested folders.
  for (char& c : name)
    if (c == '/') c = '_';
  const fs::path dir = fs::path(PROGRAM_RUN_SCRATCH_DIR) / fs::path(program).filename() / name;
  fs::create_directories(dir);
  return dir.string();
}

std::vector<TraceEvent> read_trace(const std::string& file) {
  std::vector<TraceEvent> out;
  std::ifstream in(file);
  // A value is a number or a quoted string that ends at the next quote; exactly one space must
  // follow the colon.
  const std::regex field(R"re("([a-z]+)": (-?[0-9.]+|"[^"]*"))re");
  for (std::string line; std::getline(in, line);) {
    TraceEvent e;
    for (std::sregex_iterator it(line.begin(), line.end(), field), end; it != end; ++it) {
      const std::string name = (*it)[1], value = (*it)[2];
      if (name == "t") {
        e.t_us = parse_us(value);
        e.t_ms = static_cast<double>(e.t_us) / 1000.0;
      } else if (name == "ev") {
        e.ev = value.substr(1, value.size() - 2);
      } else if (value.starts_with('"')) {
        e.texts[name] = value.substr(1, value.size() - 2);
      } else {
        e.fields[name] = std::stoll(value);
      }
    }
    out.push_back(e);
  }
  return out;
}

Run run_headless(const std::string& program, const std::vector<std::string>& options,
                 const std::vector<Shot>& shots) {
  Run run;
  run.dir = scratch_dir(program);
  const fs::path dir = run.dir;
  // Clears what an earlier run left, so that no stale trace or shot passes for this one's. A
  // second run of the same program in one test therefore deletes the first run's files.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path trace = dir / "trace.jsonl";
  std::string command = quote(program) + " --host=headless";
  for (const std::string& option : options) command += " " + quote(option);
  command += " " + quote("--trace=" + trace.string());
  for (const Shot& shot : shots)
    command += " " + quote("--shot=" + shot.when + ":" + (dir / shot.file).string());
  command += " 2>" + quote((dir / "stderr.txt").string());

  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.trace = read_trace(trace.string());
  return run;
}

}  // namespace program_test
