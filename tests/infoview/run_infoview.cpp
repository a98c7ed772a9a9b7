#include "tests/infoview/run_infoview.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#if !defined(INFOVIEW_BINARY) || !defined(INFOVIEW_SCRATCH_DIR)
#error "INFOVIEW_BINARY must name the infoview program, INFOVIEW_SCRATCH_DIR a folder for its files"
#endif

namespace infoview::test {

namespace fs = std::filesystem;

std::string Screen::text(int column, int row, int length) const {
  std::string out;
  for (int i = 0; i < length; ++i) out += static_cast<char>(ch(column + i, row));
  return out;
}

std::vector<const TraceEvent*> RunResult::events(const std::string& ev) const {
  std::vector<const TraceEvent*> out;
  for (const TraceEvent& e : trace)
    if (e.ev == ev) out.push_back(&e);
  return out;
}

std::string ScratchDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  const fs::path dir = fs::path(INFOVIEW_SCRATCH_DIR) / name;
  fs::create_directories(dir);
  return dir.string();
}

namespace {

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (const char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

std::vector<TraceEvent> ReadTrace(const fs::path& file) {
  std::vector<TraceEvent> out;
  std::ifstream in(file);
  const std::regex field(R"re("([a-z]+)": (-?[0-9.]+|"[^"]*"))re");
  for (std::string line; std::getline(in, line);) {
    TraceEvent e;
    for (std::sregex_iterator it(line.begin(), line.end(), field), end; it != end; ++it) {
      const std::string name = (*it)[1], value = (*it)[2];
      if (name == "t")
        e.t_ms = std::stod(value);
      else if (name == "ev")
        e.ev = value.substr(1, value.size() - 2);
      else
        e.fields[name] = std::stoll(value);
    }
    out.push_back(e);
  }
  return out;
}

}  // namespace

RunResult RunInfoview(const std::string& keys, const std::vector<std::string>& shots,
                      const std::vector<std::string>& extra_options) {
  const fs::path dir = ScratchDir();
  const fs::path trace = dir / "trace.jsonl";
  std::string command = Quote(INFOVIEW_BINARY) + " --host=headless --keys=" + Quote(keys) +
                        " --trace=" + Quote(trace.string());
  for (std::size_t i = 0; i < shots.size(); ++i)
    command += " --shot=" +
               Quote(shots[i] + ":" + (dir / ("shot" + std::to_string(i) + ".cells")).string());
  for (const std::string& option : extra_options) command += " " + Quote(option);
  command += " 2>" + Quote((dir / "stderr.txt").string());

  RunResult run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.trace = ReadTrace(trace);
  for (std::size_t i = 0; i < shots.size(); ++i) {
    std::ifstream in(dir / ("shot" + std::to_string(i) + ".cells"), std::ios::binary);
    Screen screen;
    in.read(reinterpret_cast<char*>(screen.bytes.data()), screen.bytes.size());
    if (in.gcount() == static_cast<std::streamsize>(screen.bytes.size()))
      run.shots[shots[i]] = screen;
  }
  return run;
}

}  // namespace infoview::test
