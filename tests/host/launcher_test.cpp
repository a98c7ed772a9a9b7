// The launcher's exit statuses and outputs, with a small test program: it
// writes a line through the console, reads keys, and ends as its keys say.
#include "platform/host/launch/launcher.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/host/launch/host_table.h"
#include "platform/services.h"
#include "tests/host/temp_dir.h"

namespace pc::host {
namespace {

namespace fs = std::filesystem;

// Writes "hello", then reads keys: 'q' returns, 'x' ends with exit code 7,
// anything else is echoed.
bool g_started = false;

// Sets g_started before anything else, so a test can tell a run refused early from one that began.
// The loop has no end of its own: without a 'q' or an 'x' it asks for keys until the host stops
// the run.
void echo_program() {
  g_started = true;
  ConsoleInit();
  PutText("hello");
  NewLine();
  while (true) {
    const std::uint8_t key = GetKey();
    if (key == 'q') return;
    // This relies on ProgramExit not returning; otherwise the 'x' would be echoed and the loop
    // would go on.
    if (key == 'x') ProgramExit(7);
    PutChar(static_cast<char>(key));
  }
}

void throwing_program() { throw std::runtime_error("the disk is on fire"); }

// Writes "hello", then sends itself g_raise and reads a key.
int g_raise = 0;
void raising_program() {
  ConsoleInit();
  PutText("hello");
  NewLine();
  // Half a second on the machine's clock gives the audio file a known length when the signal
  // comes.
  machine().delay_us(500'000);
  // raise() returns after a handler has run, so the stop is already requested when GetKey is
  // called.
  raise(g_raise);
  GetKey();
}

constexpr Program kEcho{"echotest", "9.9", &echo_program};
constexpr Program kRaising{"raising", "1", &raising_program};

// Calls launch() the way a C main would be called: the program's name first, then the arguments,
// then a null pointer that argc does not count. The arguments are taken by value because argv
// needs writable strings that live until launch() returns.
int run(const Program& program, std::vector<std::string> args) {
  args.insert(args.begin(), std::string(program.name));
  std::vector<char*> argv;
  // The pointers are taken after the insert above, which may move the strings; args must not
  // change from here on.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return launch(program, static_cast<int>(args.size()), argv.data());
}

class LauncherTest : public test::TempDirTest {};

using test::read_file;

TEST_F(LauncherTest, ABadOptionOrKeyWordEndsWithStatus2BeforeTheProgramStarts) {
  for (const char* arg : {"--colour=16", "--keys=enter entr", "--shot=end:x.gif", "--speed=0",
                          "--speed=1e-12", "--speed=1e9", "--audio=x.mp3"}) {
    ::testing::internal::CaptureStderr();
    // The end shot is a valid output beside the bad argument, so its absence below shows that the
    // run never reached its end.
    EXPECT_EQ(run(kEcho, {"--host=headless", arg, "--shot=end:" + path("end.txt")}), 2) << arg;
    const std::string err = ::testing::internal::GetCapturedStderr();
    // rfind with position 0 matches at the start of the text or not at all, so this is a "starts
    // with" check.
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
  // The 'a' is echoed and the loop goes on, so the status comes from the second key: 'q' returns
  // and gives 0, 'x' gives 7.
  EXPECT_EQ(run(kEcho, {"--host=headless", "--keys=a q"}), 0);
  EXPECT_EQ(run(kEcho, {"--host=headless", "--keys=a x"}), 7);
}

TEST_F(LauncherTest, AScriptUsedUpStopsWithStatus3AndTheEndShotsAreWritten) {
  ::testing::internal::CaptureStderr();
  // Neither key ends the program, so its third GetKey finds the script empty.
  const int status = run(kEcho, {"--host=headless", "--keys=a b", "--shot=end:" + path("end.txt"),
                                 "--trace=" + path("trace.jsonl")});
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 3);
  EXPECT_EQ(err.rfind("echotest: ", 0), 0u) << err;
  // A single newline means a message of one line.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  const std::string text = read_file(path("end.txt"));
  // Row 1: the prompt with the command; row 2 the program's line; row 3 the echo.
  EXPECT_EQ(text.rfind("C:\\ZEL96>echotest ", 0), 0u) << text;
  EXPECT_NE(text.find("\nhello"), std::string::npos) << text;
  EXPECT_NE(text.find("\nab"), std::string::npos) << text;
  const std::string trace = read_file(path("trace.jsonl"));
  // The closing brace and newline pin the whole number, so a code such as 30 would not pass for 3.
  EXPECT_NE(trace.find("\"ev\": \"exit\", \"code\": 3}\n"), std::string::npos) << trace;
}

TEST_F(LauncherTest, OutputsAreCheckedBeforeTheProgramStarts) {
  std::ofstream(path("file.txt")) << "a file, not a folder";
  fs::create_directories(path("real"));
  // The link gives one folder two names, so real/b.png and link/b.png are the same file although
  // neither exists yet.
  fs::create_directory_symlink(path("real"), path("link"));
  // Status 4 is for a path that the system refuses, status 2 for two outputs that would overwrite
  // each other, even when the paths are spelled differently.
  const struct {
    std::vector<std::string> outputs;
    int status;
    std::vector<std::string> said;  // in the message
  } cases[] = {
      {{"--shot=end:" + path("no/dir/x.png")}, 4, {"no/dir/x.png", "No such file or directory"}},
      {{"--audio=" + path("file.txt/a.wav")}, 4, {"file.txt/a.wav", "Not a directory"}},
      {{"--trace=" + path("real")}, 4, {"Is a directory"}},
      {{"--shot=end:" + path("a.txt"), "--trace=" + dir_.string() + "/./a.txt"}, 2, {"same file"}},
      {{"--shot=end:" + path("real/b.png"), "--shot=99:" + path("link/b.png")}, 2, {"link/b.png"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outputs.back());
    std::vector<std::string> args = {"--host=headless", "--keys=q"};
    args.insert(args.end(), c.outputs.begin(), c.outputs.end());
    // A good output goes last, to show that one bad output keeps the others from being written
    // too.
    args.push_back("--shot=end:" + path("marker.txt"));
    // Earlier runs in this process may have left it true.
    g_started = false;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run(kEcho, args), c.status);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("echotest: ", 0), 0u) << err;
    for (const std::string& words : c.said) EXPECT_NE(err.find(words), std::string::npos) << err;
    EXPECT_FALSE(g_started);
    EXPECT_FALSE(fs::exists(path("marker.txt")));
    EXPECT_FALSE(fs::exists(path("a.txt")));
  }
  // A device may take several outputs.
  fs::create_symlink("/dev/null", path("null.txt"));
  // Both outputs lead to /dev/null, one through a link, yet this is not refused as the same file.
  EXPECT_EQ(run(kEcho, {"--host=headless", "--keys=q", "--shot=end:" + path("null.txt"),
                        "--trace=/dev/null"}),
            0);
}

TEST_F(LauncherTest, AFileThatCannotBeWrittenGivesTheSystemsReasonStatus4AndTheOtherOutputs) {
  // /dev/full opens normally and fails when written, so it passes the checks made before the start
  // and fails once the program has run.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::create_symlink("/dev/full", path("full.png"));
  ::testing::internal::CaptureStderr();
  const int status = run(
      kEcho, {"--host=headless", "--keys=q", "--shot=end:" + path("full.png"), "--trace=/dev/full",
              "--shot=end:" + path("ok.cells"), "--audio=" + path("a.wav")});
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 4);
  // The message has the path as given on the command line, not the target of the link.
  EXPECT_NE(err.find("cannot write " + path("full.png") + ": No space left on device"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("cannot write /dev/full: No space left on device"), std::string::npos) << err;
  EXPECT_EQ(fs::file_size(path("ok.cells")), 4000u);
  EXPECT_TRUE(fs::exists(path("a.wav")));
}

TEST_F(LauncherTest, AStopSignalEndsTheRunWithItsFilesAndStatus128PlusTheSignal) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    ::signal(signal, SIG_DFL);  // not ignored, as it is in a background job
    g_raise = signal;
    ::testing::internal::CaptureStderr();
    // The scripted 'q' is 100 seconds away, so the signal is what ends the wait for a key.
    const int status =
        run(kRaising, {"--host=headless", "--keys=+100000 q", "--shot=end:" + path("end.txt"),
                       "--trace=" + path("t.jsonl"), "--audio=" + path("a.wav")});
    const std::string err = ::testing::internal::GetCapturedStderr();
    // For example, SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143.
    EXPECT_EQ(status, 128 + signal);
    EXPECT_EQ(err.rfind("raising: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(read_file(path("end.txt")).find("\nhello"), std::string::npos);
    // The three rounds write to the same paths; the code checked here differs by signal, so a
    // trace left from the round before would fail.
    const std::string trace = read_file(path("t.jsonl"));
    EXPECT_NE(trace.find("\"ev\": \"exit\", \"code\": " + std::to_string(128 + signal) + "}\n"),
              std::string::npos)
        << trace;
    // The 44 bytes are the WAV header; 24000 samples of 2 bytes follow, 48044 in all. The sound
    // therefore ends at the signal and is not filled up to the moment of the 'q'.
    EXPECT_EQ(fs::file_size(path("a.wav")), 44u + 2 * 24000);  // 0.5 s at 48 kHz, 16 bits
  }
  // The handlers are gone with the run.
  struct sigaction now {};
  // With a null new action, sigaction just reports the current one. It is the default again
  // because the loop set that before the run.
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// --host=, its messages and --help name the hosts of the table: each one
// this build has, and each one it lacks, which is then an error of its own.
TEST_F(LauncherTest, TheHostNamesAreTheHostTables) {
  std::string names;
  for (std::string_view name : host_names())
    names += (names.empty() ? "" : "|") + std::string(name);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(run(kEcho, {"--help"}), 0);
  // The spaces after the names mark the end of the list, so an extra host in the help text would
  // fail the test.
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("  --host=" + names + "   "),
            std::string::npos);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run(kEcho, {"--host=x11", "--keys=q"}), 2);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("unknown host 'x11' (hosts: "),
            std::string::npos);
  // An unbuilt host has its own message, compared here in full, unlike the unknown name above. In
  // a build that has all the hosts the loop checks nothing.
  for (const HostEntry& entry : host_table()) {
    if (built(entry)) continue;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run(kEcho, {"--host=" + std::string(entry.name), "--keys=q"}), 2) << entry.name;
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(),
        "echotest: the " + std::string(entry.name) + " host is not built into this program\n");
  }
  // The other tests run on the headless host, so it has to be in the build.
  EXPECT_TRUE(built(headless_host()));
  EXPECT_EQ(headless_host().name, "headless");
}

TEST_F(LauncherTest, AnUnexpectedErrorIsReportedNotACrash) {
  ::testing::internal::CaptureStderr();
  // The exception leaves the program's own function, and launch() must turn it into a status and a
  // message. The temporary Program lives until the end of this statement, which outlasts the run.
  EXPECT_EQ(run({"boom", "1", &throwing_program}, {"--host=headless"}), 70);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("the disk is on fire"),
            std::string::npos);
}

}  // namespace
}  // namespace pc::host
