// A run replayed from its trace (--keys=@TRACE), headless: the built programs
// run on a key script with --trace, then on that trace alone, and the second
// run is the first: the same status, the same end screen byte for byte, the
// same keys read at the same moments, and (where every key of the first run
// came at a moment of its own) the same trace line for line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/program_run.h"
#include "tests/host/temp_dir.h"

namespace pc::host {
namespace {

namespace fs = std::filesystem;
using program_test::run_headless;

const std::vector<program_test::Shot> kEndShots = {{"end", "end.png"}, {"end", "end.cells"}};

struct Taken {
  program_test::Run run;
  std::string trace, png, cells;
};

Taken take(const std::string& program, const std::string& keys) {
  Taken t{run_headless(program, {"--keys=" + keys}, kEndShots), {}, {}, {}};
  t.trace = test::read_file(fs::path(t.run.dir) / "trace.jsonl");
  t.png = test::read_file(fs::path(t.run.dir) / "end.png");
  t.cells = test::read_file(fs::path(t.run.dir) / "end.cells");
  return t;
}

std::string reads(const program_test::Run& run) {
  std::string out;
  for (const auto* e : run.events("key-read"))
    out += std::to_string(e->t_us) + ":" + std::to_string(e->fields.at("ch")) + "/" +
           std::to_string(e->fields.at("scan")) + " ";
  return out;
}

class Replay : public test::TempDirTest {};

TEST_F(Replay, TheTraceOfARunPlaysItAgain) {
  const struct {
    const char* program;
    const char* keys;
    int status;
    bool same_trace;  // every key typed at a moment of its own
  } cases[] = {
      // Ctrl-Break during the intro's first fade: the program ends after it.
      {INFOVIEW_BINARY, "+1500 ctrl-break", 255, true},
      // Keys at odd moments: during the intro's typing (buffered for the
      // menu), in a viewer, on the quit prompt.
      {INFOVIEW_BINARY,
       "+9800 right +20000.5 x +16000 enter @49000 down @49100.25 down @49500 esc @50000 esc "
       "@51000.001 enter",
       0, true},
      // Keys that waited for the program, thirty at a moment: on replay they
      // come at that moment, more than the buffer holds, and wait for room.
      {INFOVIEW_BINARY, "+46000 right enter down*30 esc esc enter", 0, false},
      // Stopped: by the script's stop, and for want of keys.
      {INFOVIEW_BINARY, "+3000 a @7000.5 stop", 3, true},
      {INFOVIEW_BINARY, "+46000 esc", 3, true},
      {WAVE_BINARY, "+5000.5 space", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " --keys='" + c.keys + "'");
    const Taken first = take(c.program, c.keys);
    ASSERT_EQ(first.run.status, c.status);
    ASSERT_FALSE(first.trace.empty());
    const std::string trace = path("run.jsonl");
    fs::copy_file(fs::path(first.run.dir) / "trace.jsonl", trace,
                  fs::copy_options::overwrite_existing);

    const Taken again = take(c.program, "@" + trace);
    EXPECT_EQ(again.run.status, c.status);
    EXPECT_TRUE(again.png == first.png) << "the end shots differ";
    EXPECT_EQ(again.cells, first.cells);
    EXPECT_EQ(reads(again.run), reads(first.run));
    if (c.same_trace) {
      EXPECT_EQ(again.trace, first.trace);
    }
  }
}

}  // namespace
}  // namespace pc::host
