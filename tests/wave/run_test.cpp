// Whole runs of the built wave program on the headless host: the timeline of
// fade-in, frame loop and fade-out, the ways it ends, and the exit screen.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/wave/text_columns.h"
#include "wave/wavedata.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;
  std::string trace;
  std::vector<std::uint8_t> cells;  // the end shot: 4000 bytes
  std::string text;                 // the end shot as text
};

std::vector<std::uint8_t> read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

RunResult run_wave(const std::string& name, const std::string& keys) {
  const fs::path dir = fs::temp_directory_path() / ("wave_run_test_" + name);
  fs::create_directories(dir);
  std::string command = std::string(WAVE_BINARY) + " --host=headless";
  if (!keys.empty()) command += " '--keys=" + keys + "'";
  command += " --trace=" + (dir / "trace.jsonl").string();
  command += " --shot=end:" + (dir / "end.cells").string();
  command += " --shot=end:" + (dir / "end.txt").string();
  RunResult run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  const auto trace = read_bytes(dir / "trace.jsonl");
  run.trace.assign(trace.begin(), trace.end());
  run.cells = read_bytes(dir / "end.cells");
  const auto text = read_bytes(dir / "end.txt");
  run.text.assign(text.begin(), text.end());
  fs::remove_all(dir);
  return run;
}

// Emulated time in microseconds of the first trace line that holds `pattern`
// (written without spaces).
std::int64_t event_us(const std::string& trace, const std::string& pattern) {
  std::istringstream lines(trace);
  std::string line;
  const std::regex t(R"re("t"\s*:\s*([0-9]+)(?:\.([0-9]{1,3}))?)re");
  while (std::getline(lines, line)) {
    std::erase(line, ' ');
    if (line.find(pattern) == std::string::npos) continue;
    std::smatch m;
    if (!std::regex_search(line, m, t)) continue;
    std::string frac = m[2].str();
    while (frac.size() < 3) frac += '0';
    return std::stoll(m[1].str()) * 1000 + std::stoll(frac);
  }
  return -1;
}

// The frame loop's last frame is drawn right after refresh n starts: the
// return to text mode follows it at once.
std::int64_t frame_start_us(std::uint64_t n) {
  return static_cast<std::int64_t>(pc::refresh_start_us(n));
}

void expect_exit_screen(const RunResult& run) {
  ASSERT_EQ(run.cells.size(), 4000u);
  for (int i = 0; i < 3200; ++i) ASSERT_EQ(run.cells[i], zel[i]) << "exit screen byte " << i;
  for (int col = 0; col < 80; ++col) EXPECT_EQ(run.cells[2 * (20 * 80 + col)], ' ') << "row 20";
  for (int col = 0; col < 21; ++col) EXPECT_EQ(run.cells[2 * (21 * 80 + col)], EndText[col]);
  for (int col = 0; col < 35; ++col) EXPECT_EQ(run.cells[2 * (22 * 80 + col)], EndText[23 + col]);
  std::istringstream rows(run.text);
  std::string row;
  for (int r = 0; r <= 22; ++r) std::getline(rows, row);
  EXPECT_EQ(row.substr(0, 35), std::string(reinterpret_cast<const char*>(EndText) + 23, 35));
  EXPECT_GE(event_us(run.trace, R"("ev":"exit","code":0)"), 0);
}

const std::uint64_t kTextWidth = text_width(FONTDATA, ScrollText);

TEST(WaveRun, WithoutAKeyItEndsByItselfAfterTheTextAndTheFadeOut) {
  const RunResult run = run_wave("whole", "");
  EXPECT_EQ(run.status, 0);
  // Frame n draws ScrollCol 3 (n - 1); the first at or past T ends the loop,
  // then 64 fade-out frames follow.
  const std::uint64_t last_loop_frame = (kTextWidth + 2) / 3 + 1;
  EXPECT_EQ(event_us(run.trace, R"("mode":3)"), frame_start_us(last_loop_frame + 64));
  EXPECT_EQ(event_us(run.trace, R"("ev":"key-read")"), -1);
  expect_exit_screen(run);
}

TEST(WaveRun, AKeyWhileRunningEndsTheLoopAfterTheCurrentFrame) {
  const RunResult run = run_wave("key", "+3000 x");
  EXPECT_EQ(run.status, 0);
  std::uint64_t n = 64;  // the first frame whose poll finds the key
  while (frame_start_us(n) < 3000000) ++n;
  EXPECT_EQ(event_us(run.trace, R"("ev":"key-read")"), frame_start_us(n));
  EXPECT_EQ(event_us(run.trace, R"("mode":3)"), frame_start_us(n + 64));
  expect_exit_screen(run);
}

TEST(WaveRun, AKeyDuringTheFadeInIsFoundAfterTheFirstRunningFrame) {
  const RunResult run = run_wave("fadein", "+300 esc");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(event_us(run.trace, R"("ev":"key-read")"), frame_start_us(64));
  EXPECT_EQ(event_us(run.trace, R"("mode":3)"), frame_start_us(64 + 64));
  expect_exit_screen(run);
}

}  // namespace
