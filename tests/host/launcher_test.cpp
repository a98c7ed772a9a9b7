// The launcher's exit statuses and outputs, with a small test program: it
// writes a line through the console, reads keys, and ends as its keys say.
#include "platform/host/launcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "tests/host/temp_dir.h"

namespace pc::host {
namespace {

namespace fs = std::filesystem;

// Writes "hello", then reads keys: 'q' returns, 'x' ends with exit code 7,
// anything else is echoed.
void echo_program() {
  ConsoleInit();
  PutText("hello");
  NewLine();
  while (true) {
    const std::uint8_t key = GetKey();
    if (key == 'q') return;
    if (key == 'x') ProgramExit(7);
    PutChar(static_cast<char>(key));
  }
}

void throwing_program() { throw std::runtime_error("the disk is on fire"); }

constexpr Program kEcho{"echotest", "9.9", &echo_program};

int run(const Program& program, std::vector<std::string> args) {
  args.insert(args.begin(), std::string(program.name));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return launch(program, static_cast<int>(args.size()), argv.data());
}

class LauncherTest : public test::TempDirTest {};

using test::read_file;

TEST_F(LauncherTest, ABadOptionOrKeyWordEndsWithStatus2BeforeTheProgramStarts) {
  for (const char* arg : {"--colour=16", "--keys=enter entr", "--shot=end:x.gif", "--speed=0"}) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run(kEcho, {"--host=headless", arg, "--shot=end:" + path("end.txt")}), 2) << arg;
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("echotest: ", 0), 0u) << err;
    EXPECT_NE(err.find("--help"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(path("end.txt"))) << arg;
  }
}

TEST_F(LauncherTest, HelpAndVersionPrintAndSucceed) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(run(kEcho, {"--help"}), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout().rfind("Usage: echotest", 0), 0u);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(run(kEcho, {"--version"}), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "echotest 9.9\n");
}

TEST_F(LauncherTest, TheProgramsOwnStatusIsReturned) {
  EXPECT_EQ(run(kEcho, {"--host=headless", "--keys=a q"}), 0);
  EXPECT_EQ(run(kEcho, {"--host=headless", "--keys=a x"}), 7);
}

TEST_F(LauncherTest, AScriptUsedUpStopsWithStatus3AndTheEndShotsAreWritten) {
  ::testing::internal::CaptureStderr();
  const int status = run(kEcho, {"--host=headless", "--keys=a b", "--shot=end:" + path("end.txt"),
                                 "--trace=" + path("trace.jsonl")});
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 3);
  EXPECT_EQ(err.rfind("echotest: ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  const std::string text = read_file(path("end.txt"));
  // Row 1: the prompt with the command; row 2 the program's line; row 3 the echo.
  EXPECT_EQ(text.rfind("C:\\ZEL96>echotest ", 0), 0u) << text;
  EXPECT_NE(text.find("\nhello"), std::string::npos) << text;
  EXPECT_NE(text.find("\nab"), std::string::npos) << text;
  const std::string trace = read_file(path("trace.jsonl"));
  EXPECT_NE(trace.find("\"ev\": \"exit\", \"code\": 3}\n"), std::string::npos) << trace;
}

TEST_F(LauncherTest, AnUnwritableFileGivesStatus4AndTheOtherOutputs) {
  ::testing::internal::CaptureStderr();
  const int status =
      run(kEcho, {"--host=headless", "--keys=q", "--shot=end:" + path("no/dir/x.png"),
                  "--shot=end:" + path("ok.cells"), "--audio=" + path("a.wav")});
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 4);
  EXPECT_NE(err.find("no/dir/x.png"), std::string::npos) << err;
  EXPECT_EQ(fs::file_size(path("ok.cells")), 4000u);
  EXPECT_TRUE(fs::exists(path("a.wav")));
}

TEST_F(LauncherTest, AnUnexpectedErrorIsReportedNotACrash) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run({"boom", "1", &throwing_program}, {"--host=headless"}), 70);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("the disk is on fire"),
            std::string::npos);
}

}  // namespace
}  // namespace pc::host
