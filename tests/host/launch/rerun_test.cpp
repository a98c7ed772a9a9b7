// A program run again in one process (as a seek back of the player runs it)
// is the fresh run: the launcher sets the program's variables back to their
// values at load before every start. Each program runs once with other keys,
// leaving its variables elsewhere, then with the keys under test; its shots
// and trace equal those of the built program run on its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "infoview/infoview.h"
#include "platform/host/launch/launcher.h"
#include "tests/common/program_run.h"
#include "wave/wave.h"

namespace pc::host {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Case {
  Program program;
  const char* binary;
  std::string first_keys;  // the run before, leaving the variables elsewhere
  std::string keys;
  std::vector<std::string> shot_times;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.program.name; }

int launch_in_process(const Program& program, std::vector<std::string> args) {
  args.insert(args.begin(), std::string(program.name));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return launch(program, static_cast<int>(args.size()), argv.data());
}

class RerunTest : public ::testing::TestWithParam<Case> {};

TEST_P(RerunTest, ARunAfterAnotherInOneProcessIsTheFreshRun) {
  const Case& c = GetParam();
  std::vector<program_test::Shot> shots;
  for (const std::string& t : c.shot_times) shots.push_back({t, "at-" + t + ".png"});
  shots.push_back({"end", "end.png"});
  const program_test::Run fresh = program_test::run_headless(c.binary, {"--keys=" + c.keys}, shots);
  ASSERT_EQ(fresh.status, 0) << read_all(fs::path(fresh.dir) / "stderr.txt");

  const fs::path dir = fs::path(fresh.dir) / "in-process";
  fs::create_directories(dir);
  ASSERT_EQ(launch_in_process(c.program, {"--host=headless", "--keys=" + c.first_keys,
                                          "--shot=end:" + (dir / "first.png").string()}),
            0);
  std::vector<std::string> args = {"--host=headless", "--keys=" + c.keys,
                                   "--trace=" + (dir / "trace.jsonl").string()};
  for (const program_test::Shot& shot : shots)
    args.push_back("--shot=" + shot.when + ":" + (dir / shot.file).string());
  ASSERT_EQ(launch_in_process(c.program, args), 0);

  EXPECT_EQ(read_all(dir / "trace.jsonl"), read_all(fs::path(fresh.dir) / "trace.jsonl"));
  for (const program_test::Shot& shot : shots)
    EXPECT_EQ(read_all(dir / shot.file), read_all(fs::path(fresh.dir) / shot.file)) << shot.file;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, RerunTest,
    ::testing::Values(
        // The menu left on its third item, the board list scrolled, the
        // intro's palette saved; then the first item viewed.
        Case{{"infoview", ZEL_VERSION, &infoview::InfoviewMain, {}, {}, &infoview::InitVariables},
             INFOVIEW_BINARY,
             "+46000 right right enter down*4 esc esc enter",
             "+46000 enter down esc left esc enter",
             {"20000", "47000", "49000"}},
        // wave run through (its palette, pages and sprites at their last
        // values), then ended early by a key.
        Case{{"wave", ZEL_VERSION, &wave::Start, {}, {}, &wave::InitVariables},
             WAVE_BINARY,
             "",
             "+20000 space",
             {"500", "3000", "12000"}}),
    [](const ::testing::TestParamInfo<Case>& info) {
      return std::string(info.param.program.name);
    });

}  // namespace
}  // namespace pc::host
