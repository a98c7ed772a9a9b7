// Whole runs of the built wave program on the headless host: the timeline of
// fade-in, frame loop and fade-out, the ways it ends, and the exit screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/common/program_run.h"
#include "tests/wave/text_columns.h"
#include "wave/wavedata.h"

namespace wave {
namespace {

struct RunResult {
  int status = -1;
  std::vector<program_test::TraceEvent> trace;
  std::vector<std::uint8_t> cells;  // the end shot: 4000 bytes
  std::string text;                 // the end shot as text
};

RunResult run_wave(const std::string& keys) {
  std::vector<std::string> options;
  if (!keys.empty()) options.push_back("--keys=" + keys);
  const program_test::Run run =
      program_test::run_headless(WAVE_BINARY, options, {{"end", "end.cells"}, {"end", "end.txt"}});
  const std::vector<std::uint8_t> text = run.file("end.txt");
  return {run.status, run.trace, run.file("end.cells"), std::string(text.begin(), text.end())};
}

// Emulated time in microseconds of the first event `ev` (with `field` at
// `value`, when one is named); -1 when there is none.
std::int64_t event_us(const RunResult& run, const std::string& ev, const std::string& field = "",
                      long long value = 0) {
  for (const program_test::TraceEvent& e : run.trace) {
    if (e.ev != ev) continue;
    if (!field.empty() && !(e.fields.count(field) && e.fields.at(field) == value)) continue;
    return static_cast<std::int64_t>(e.t_us);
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
  EXPECT_GE(event_us(run, "exit", "code", 0), 0);
}

const std::uint64_t kTextWidth = text_width(FONTDATA, ScrollText);

TEST(WaveRun, WithoutAKeyItEndsByItselfAfterTheTextAndTheFadeOut) {
  const RunResult run = run_wave("");
  EXPECT_EQ(run.status, 0);
  // Frame n draws ScrollCol 3 (n - 1); the first at or past T ends the loop,
  // then 64 fade-out frames follow.
  const std::uint64_t last_loop_frame = (kTextWidth + 2) / 3 + 1;
  EXPECT_EQ(event_us(run, "mode", "mode", 3), frame_start_us(last_loop_frame + 64));
  EXPECT_EQ(event_us(run, "key-read"), -1);
  expect_exit_screen(run);
}

TEST(WaveRun, AKeyWhileRunningEndsTheLoopAfterTheCurrentFrame) {
  const RunResult run = run_wave("+3000 x");
  EXPECT_EQ(run.status, 0);
  std::uint64_t n = 64;  // the first frame whose poll finds the key
  while (frame_start_us(n) < 3000000) ++n;
  EXPECT_EQ(event_us(run, "key-read"), frame_start_us(n));
  EXPECT_EQ(event_us(run, "mode", "mode", 3), frame_start_us(n + 64));
  expect_exit_screen(run);
}

TEST(WaveRun, AKeyDuringTheFadeInIsFoundAfterTheFirstRunningFrame) {
  const RunResult run = run_wave("+300 esc");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(event_us(run, "key-read"), frame_start_us(64));
  EXPECT_EQ(event_us(run, "mode", "mode", 3), frame_start_us(64 + 64));
  expect_exit_screen(run);
}

}  // namespace
}  // namespace wave
