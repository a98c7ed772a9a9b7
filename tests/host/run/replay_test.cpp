// A run replayed from its trace (--keys=@TRACE) is the run: the same exit
// status, the same end screen (.bin and .png) byte for byte and the same
// trace line for line; and so is the replay of the replay. The programs run
// in this process through the launcher, as their main() runs them, their
// variables set as they stand when the program is loaded.
//
// ZEL_REPLAY_SWEEP_RUNS and ZEL_REPLAY_SWEEP_SEED change the random sweep's
// size and seed (scripts/measure/replay-sweep).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "infoview/infoview.h"
#include "platform/host/launch/launcher.h"
#include "tests/host/temp_dir.h"
#include "tests/infoview/infoview_state.h"
#include "tests/wave/wave_state.h"
#include "wave/wave.h"

namespace pc::host {
namespace {

namespace fs = std::filesystem;

void infoview_loaded() {
  infoview::test::reset_infoview_to_load();
  infoview::InfoviewMain();
}

void wave_loaded() {
  wave::reset_wave_to_load();
  wave::Start();
}

const Program kInfoview{"infoview", "test", &infoview_loaded};
const Program kWave{"wave", "test", &wave_loaded};

struct Outcome {
  int status = -1;
  std::string trace, bin, png;
};

// One headless run with `keys` (a script, or @FILE), its trace and end shots
// in `dir` under `name`; standard error is kept off the test's output.
Outcome launch_run(const Program& program, const std::string& keys, const fs::path& dir,
                   const std::string& name) {
  const fs::path base = dir / name;
  std::vector<std::string> args = {std::string(program.name),
                                   "--host=headless",
                                   "--keys=" + keys,
                                   "--trace=" + base.string() + ".jsonl",
                                   "--shot=end:" + base.string() + ".bin",
                                   "--shot=end:" + base.string() + ".png"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::ostringstream quiet;
  std::streambuf* const err = std::cerr.rdbuf(quiet.rdbuf());
  Outcome out;
  out.status = launch(program, static_cast<int>(args.size()), argv.data());
  std::cerr.rdbuf(err);
  out.trace = test::read_file(base.string() + ".jsonl");
  out.bin = test::read_file(base.string() + ".bin");
  out.png = test::read_file(base.string() + ".png");
  return out;
}

// What of a replay differs from the run it replays; empty when nothing does.
std::string differences(const Outcome& run, const Outcome& replay) {
  std::string what;
  if (replay.status != run.status)
    what += " status " + std::to_string(run.status) + "/" + std::to_string(replay.status);
  if (replay.trace != run.trace) what += " trace";
  if (replay.bin != run.bin) what += " .bin";
  if (replay.png != run.png) what += " .png";
  return what;
}

// The run, its replay and the replay's replay; the differences of each
// replay from the run before it.
struct Replays {
  Outcome run;
  std::string replay, replay_of_replay;
};

Replays run_and_replay(const Program& program, const std::string& keys, const fs::path& dir) {
  Replays r;
  r.run = launch_run(program, keys, dir, "a");
  const Outcome again = launch_run(program, "@" + (dir / "a.jsonl").string(), dir, "b");
  const Outcome third = launch_run(program, "@" + (dir / "b.jsonl").string(), dir, "c");
  r.replay = differences(r.run, again);
  r.replay_of_replay = differences(again, third);
  return r;
}

class Replay : public test::TempDirTest {
 protected:
  void SetUp() override {
    test::TempDirTest::SetUp();
    // The SAUCE record's date, so that two runs give the same .bin.
    ::setenv("SOURCE_DATE_EPOCH", "827496000", 1);
  }
};

TEST_F(Replay, TheTraceOfARunPlaysItAgain) {
  const struct {
    const Program& program;
    const char* keys;
    int status;
  } cases[] = {
      // Ctrl-Break during the intro's first fade: the program ends after it.
      {kInfoview, "+1500 ctrl-break", 255},
      // Ctrl-Break when the program next looks for a key, right after the
      // menu read Right: "^C" where the menu stood then.
      {kInfoview, "+46000 right ctrl-break", 255},
      // Ctrl-Break in a burst of keys the menu takes in one moment.
      {kInfoview, "+46000 right enter down*3 ctrl-break", 255},
      {kInfoview, "+46000 right left*4 ctrl-break esc", 255},
      // Ctrl-Break during the fade before the menu, and in a viewer.
      {kInfoview, "+45500 ctrl-break", 255},
      {kInfoview, "+46000 enter down*5 +300 ctrl-break", 255},
      {kInfoview, "+46000 enter down*2 ctrl-break", 255},
      // Keys at odd moments: during the intro's typing (buffered for the
      // menu), in a viewer, on the quit prompt.
      {kInfoview,
       "+9800 right +20000.5 x +16000 enter @49000 down @49100.25 down @49500 esc @50000 esc "
       "@51000.001 enter",
       0},
      // Keys that wait for the program, in one moment: the README's example,
      // and thirty, more than the buffer holds.
      {kInfoview, "+46000 right enter down*3 esc esc enter", 0},
      {kInfoview, "+46000 right enter down*30 esc esc enter", 0},
      // Stopped: by the script's stop, and for want of keys.
      {kInfoview, "+3000 a @7000.5 stop", 3},
      {kInfoview, "+46000 esc", 3},
      {kWave, "+5000.5 space", 0},
      {kWave, "x", 0},
      {kWave, "+3000 ctrl-break", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program.name) + " --keys='" + c.keys + "'");
    const Replays r = run_and_replay(c.program, c.keys, dir_);
    EXPECT_EQ(r.run.status, c.status);
    EXPECT_FALSE(r.run.trace.empty());
    EXPECT_FALSE(r.run.png.empty());
    EXPECT_EQ(r.replay, "");
    EXPECT_EQ(r.replay_of_replay, "");
  }
}

TEST_F(Replay, ATraceOfWaveIsNoKeyScriptOfInfoview) {
  const Outcome wave = launch_run(kWave, "+3000 space", dir_, "wave");
  ASSERT_EQ(wave.status, 0);
  ASSERT_TRUE(wave.trace.starts_with(R"({"t": 0, "ev": "program", "name": "wave"})"
                                     "\n"));
  const Outcome infoview = launch_run(kInfoview, "@" + path("wave.jsonl"), dir_, "infoview");
  EXPECT_EQ(infoview.status, 2);
  EXPECT_TRUE(infoview.trace.empty()) << "nothing ran";
}

// A random key script: keys during the intro, at the menu and in the
// viewers; with delays, with none (they wait for the program) and repeated
// (bursts in one moment); Ctrl-Break now and then, and sometimes a stop.
// Taken from the generator's raw output so that a seed gives the same
// scripts everywhere.
class ScriptMaker {
 public:
  explicit ScriptMaker(std::uint32_t seed) : rng_(seed) {}

  std::string infoview() {
    static constexpr const char* kWords[] = {"right", "right", "left", "enter", "enter", "esc",
                                             "esc",   "down",  "down", "up",    "pgdn",  "x"};
    // Mostly from the menu on, now and then from within the intro.
    std::string s = below(4) == 0 ? delay(0, 45000) : delay(45000, 48500);
    const int keys = 1 + below(12);
    for (int i = 0; i < keys; ++i) {
      if (i > 0) {
        const int timing = below(10);
        if (timing >= 5 && timing <= 7) s += delay(0, 1500);
        if (timing == 8) s += "+0 ";
      }
      if (below(14) == 0) {
        s += "ctrl-break ";
        if (below(2) == 0) return s;
        continue;
      }
      s += kWords[below(std::size(kWords))];
      if (below(7) == 0) s += "*" + std::to_string(2 + below(20));
      s += ' ';
    }
    if (below(10) == 0) s += delay(0, 3000) + "stop";
    return s;
  }

  std::string wave() {
    static constexpr const char* kWords[] = {"space", "a", "up", "ctrl-break"};
    std::string s;
    const int keys = 1 + below(3);
    for (int i = 0; i < keys; ++i) {
      if (below(3) != 0) s += delay(0, i == 0 ? 58000 : 200);
      s += kWords[below(std::size(kWords))];
      s += ' ';
    }
    return s;
  }

 private:
  int below(std::size_t n) { return static_cast<int>(rng_() % n); }
  // "+MS " with MS in [lo, hi), now and then with decimals.
  std::string delay(int lo, int hi) {
    std::string d = "+" + std::to_string(lo + below(static_cast<std::size_t>(hi - lo)));
    if (below(4) == 0) d += "." + std::to_string(below(1000));
    return d + ' ';
  }

  std::mt19937 rng_;
};

std::uint32_t from_environment(const char* name, std::uint32_t otherwise) {
  const char* value = std::getenv(name);
  return value ? static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10)) : otherwise;
}

// One part of the sweep: its runs with a seed of its own, so that CTest runs
// the parts side by side.
void sweep(const fs::path& dir, std::uint32_t part) {
  const std::uint32_t runs = from_environment("ZEL_REPLAY_SWEEP_RUNS", 60);
  const std::uint32_t seed = from_environment("ZEL_REPLAY_SWEEP_SEED", 28) + part;
  ScriptMaker maker(seed);
  std::uint32_t same = 0, same_again = 0, breaks = 0;
  for (std::uint32_t i = 0; i < runs; ++i) {
    const bool is_wave = i % 8 == 7;
    const std::string keys = is_wave ? maker.wave() : maker.infoview();
    const Replays r = run_and_replay(is_wave ? kWave : kInfoview, keys, dir);
    if (r.run.status == 255) ++breaks;
    if (r.replay.empty()) ++same;
    if (r.replay_of_replay.empty()) ++same_again;
    EXPECT_EQ(r.replay, "") << (is_wave ? "wave" : "infoview") << " --keys='" << keys << "'";
    EXPECT_EQ(r.replay_of_replay, "")
        << (is_wave ? "wave" : "infoview") << " --keys='" << keys << "' (the replay's replay)";
  }
  std::cout << "replay sweep (seed " << seed << "): " << runs << " runs (" << breaks
            << " ended by Ctrl-Break), " << same << " replays identical, " << same_again
            << " replays of replays identical\n";
}

// 240 random runs in all.
TEST_F(Replay, RandomKeyScriptsReplayByteForByte1) { sweep(dir_, 0); }
TEST_F(Replay, RandomKeyScriptsReplayByteForByte2) { sweep(dir_, 1); }
TEST_F(Replay, RandomKeyScriptsReplayByteForByte3) { sweep(dir_, 2); }
TEST_F(Replay, RandomKeyScriptsReplayByteForByte4) { sweep(dir_, 3); }

}  // namespace
}  // namespace pc::host
