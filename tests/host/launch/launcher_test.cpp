// The launcher's exit statuses and outputs, with a small test program: it
// writes a line through the console, reads keys, and ends as its keys say.
#include "platform/host/launch/launcher.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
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

void echo_program() {
  g_started = true;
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

// Writes "hello", then sends itself g_raise and reads a key.
int g_raise = 0;
void raising_program() {
  ConsoleInit();
  PutText("hello");
  NewLine();
  machine().delay_us(500'000);
  raise(g_raise);
  GetKey();
}

// Writes "hello", lets half a second pass (so the WAV is 48044 bytes), then
// closes g_reader (a pipe's read end) when one is open, and ends.
int g_reader = -1;
void closing_program() {
  ConsoleInit();
  PutText("hello");
  machine().delay_us(500'000);
  if (g_reader >= 0) ::close(std::exchange(g_reader, -1));
}

constexpr Program kEcho{"echotest", "9.9", &echo_program};
constexpr Program kRaising{"raising", "1", &raising_program};
constexpr Program kClosing{"closing", "1", &closing_program};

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
  for (const char* arg : {"--colour=16", "--keys=enter entr", "--shot=end:x.gif", "--speed=0",
                          "--speed=1e-12", "--speed=1e9", "--audio=x.mp3"}) {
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

TEST_F(LauncherTest, OutputsAreCheckedBeforeTheProgramStarts) {
  std::ofstream(path("file.txt")) << "a file, not a folder";
  fs::create_directories(path("real"));
  fs::create_directory_symlink(path("real"), path("link"));
  fs::create_symlink("a.png", path("to-a.png"));
  fs::create_directory_symlink(".", path("via"));
  fs::create_hard_link(path("file.txt"), path("hard.txt"));
  ASSERT_EQ(mkfifo(path("fifo.wav").c_str(), 0600), 0);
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
      // A link to a file not there yet writes that file.
      {{"--shot=end:" + path("a.png"), "--shot=100:" + path("to-a.png")}, 2, {"to-a.png"}},
      {{"--shot=end:" + path("via/a.png"), "--shot=100:" + path("to-a.png")}, 2, {"same file"}},
      // A hard link is the file.
      {{"--shot=end:" + path("file.txt"), "--trace=" + path("hard.txt")}, 2, {"hard.txt"}},
      {{"--audio=" + path("fifo.wav")}, 4, {"fifo.wav: it is a pipe with no reader"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outputs.back());
    std::vector<std::string> args = {"--host=headless", "--keys=q"};
    args.insert(args.end(), c.outputs.begin(), c.outputs.end());
    args.push_back("--shot=end:" + path("marker.txt"));
    g_started = false;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run(kEcho, args), c.status);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("echotest: ", 0), 0u) << err;
    for (const std::string& words : c.said) EXPECT_NE(err.find(words), std::string::npos) << err;
    EXPECT_FALSE(g_started);
    EXPECT_FALSE(fs::exists(path("marker.txt")));
    EXPECT_FALSE(fs::exists(path("a.txt")));
    EXPECT_FALSE(fs::exists(path("a.png")));
  }
  // A device may take several outputs.
  fs::create_symlink("/dev/null", path("null.txt"));
  EXPECT_EQ(run(kEcho, {"--host=headless", "--keys=q", "--shot=end:" + path("null.txt"),
                        "--trace=/dev/null"}),
            0);
}

TEST_F(LauncherTest, AFileThatCannotBeWrittenGivesTheSystemsReasonStatus4AndTheOtherOutputs) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::create_symlink("/dev/full", path("full.png"));
  ::testing::internal::CaptureStderr();
  const int status = run(
      kEcho, {"--host=headless", "--keys=q", "--shot=end:" + path("full.png"), "--trace=/dev/full",
              "--shot=end:" + path("ok.cells"), "--audio=" + path("a.wav")});
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 4);
  EXPECT_NE(err.find("cannot write " + path("full.png") + ": No space left on device"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("cannot write /dev/full: No space left on device"), std::string::npos) << err;
  EXPECT_EQ(fs::file_size(path("ok.cells")), 4000u);
  EXPECT_TRUE(fs::exists(path("a.wav")));
}

// An output replaces its file only once it is whole: through a symbolic link
// the file it leads to (the link stays a link, a link to a file not there yet
// makes that file), keeping a replaced file's permissions.
TEST_F(LauncherTest, AFileIsReplacedWholeWhereItsLinksLead) {
  std::ofstream(path("real.txt")) << "the old text";
  fs::permissions(path("real.txt"), fs::perms(0640));
  fs::create_symlink("real.txt", path("link.txt"));
  fs::create_symlink("new.cells", path("to-new.cells"));
  EXPECT_EQ(run(kEcho, {"--host=headless", "--keys=q", "--shot=end:" + path("link.txt"),
                        "--shot=end:" + path("to-new.cells")}),
            0);
  EXPECT_TRUE(fs::is_symlink(path("link.txt")));
  EXPECT_NE(read_file(path("real.txt")).find("hello"), std::string::npos);
  EXPECT_EQ(fs::status(path("real.txt")).permissions(), fs::perms(0640));
  EXPECT_TRUE(fs::is_symlink(path("to-new.cells")));
  EXPECT_EQ(fs::file_size(path("new.cells")), 4000u);
  // Nothing else is left in the folder.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"link.txt", "new.cells", "real.txt", "to-new.cells"}));
}

// A file that fails while it is written (here past a file size limit, as a
// full disk would) leaves no broken file: the earlier file of its name stays
// as it was, and no temporary is left. The trace, written in place, keeps its
// whole lines. The process is not ended by SIGXFSZ.
TEST_F(LauncherTest, AFileThatFailsWhileWrittenLeavesTheEarlierFileAndNoTemporary) {
  struct Output {
    std::string option;  // "--audio=", "--shot=end:"
    std::string name;
  };
  const struct {
    rlim_t limit;
    std::string keys;
    std::vector<Output> outputs;
    std::vector<std::string> failed;   // named in "cannot write NAME: File too large"
    std::vector<std::string> written;  // within the limit
  } cases[] = {
      {4096,
       "",
       {{"--audio=", "a.wav"}, {"--shot=end:", "s.xb"}, {"--shot=end:", "s.cells"}},
       {"a.wav", "s.xb"},
       {"s.cells"}},
      {120, "--keys=a b c d e f g q", {{"--trace=", "t.jsonl"}}, {"t.jsonl"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outputs.front().name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::vector<std::string> args = {"--host=headless"};
    if (!c.keys.empty()) args.push_back(c.keys);
    for (const Output& o : c.outputs) {
      args.push_back(o.option + path(o.name));
      if (o.name != "t.jsonl") std::ofstream(path(o.name)) << "the earlier " << o.name;
    }
    // Standard error through a pipe: a file would be held to the limit too.
    int err_pipe[2];
    ASSERT_EQ(::pipe(err_pipe), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      ::dup2(err_pipe[1], 2);
      const rlimit limit{c.limit, c.limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::_exit(run(c.keys.empty() ? kClosing : kEcho, args));
    }
    ::close(err_pipe[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 4);
    std::string err;
    for (char buf[4096];;) {
      const ssize_t n = ::read(err_pipe[0], buf, sizeof buf);
      if (n <= 0) break;
      err.append(buf, static_cast<std::size_t>(n));
    }
    ::close(err_pipe[0]);
    for (const std::string& name : c.failed) {
      EXPECT_NE(err.find("cannot write " + path(name) + ": File too large"), std::string::npos)
          << err;
      if (name != "t.jsonl") {
        EXPECT_EQ(read_file(path(name)), "the earlier " + name);
      }
    }
    for (const std::string& name : c.written)
      EXPECT_NE(read_file(path(name)), "the earlier " + name) << name;
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path() << " left behind";
  }
  const std::string trace = read_file(path("t.jsonl"));
  ASSERT_FALSE(trace.empty());
  EXPECT_LE(trace.size(), 120u);
  EXPECT_EQ(trace.back(), '\n') << trace;
}

// A pipe as an output: one with no reader is refused before the run (the
// table above); one with a reader gets the whole output; one whose reader
// goes during the run is that file's error ("Broken pipe", status 4), with
// the other files written, not a SIGPIPE that ends the process.
TEST_F(LauncherTest, APipeIsWrittenWhileItHasAReaderAndItsReaderGoneIsAWriteError) {
  const std::string fifo = path("fifo.jsonl");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string got;
  std::thread drain([&] {
    for (char buf[4096];;) {
      const ssize_t n = ::read(reader, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<std::size_t>(n));
      if (n == 0 && !got.empty()) break;  // the writer closed
      if (n <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  EXPECT_EQ(run(kEcho, {"--host=headless", "--keys=a q", "--trace=" + fifo}), 0);
  drain.join();
  ::close(reader);
  EXPECT_NE(got.find("\"ev\": \"exit\", \"code\": 0}\n"), std::string::npos) << got;

  const std::string shot_fifo = path("fifo.txt");
  ASSERT_EQ(mkfifo(shot_fifo.c_str(), 0600), 0);
  g_reader = ::open(shot_fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(g_reader, 0);
  ::testing::internal::CaptureStderr();
  const int status = run(kClosing, {"--host=headless", "--shot=end:" + shot_fifo,
                                    "--shot=end:" + path("end.txt"), "--audio=" + path("a.wav")});
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 4);
  EXPECT_NE(err.find("cannot write " + shot_fifo + ": Broken pipe"), std::string::npos) << err;
  EXPECT_NE(read_file(path("end.txt")).find("hello"), std::string::npos);
  EXPECT_EQ(fs::file_size(path("a.wav")), 44u + 2 * 24000);
}

TEST_F(LauncherTest, AStopSignalEndsTheRunWithItsFilesAndStatus128PlusTheSignal) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    ::signal(signal, SIG_DFL);  // not ignored, as it is in a background job
    g_raise = signal;
    ::testing::internal::CaptureStderr();
    const int status =
        run(kRaising, {"--host=headless", "--keys=+100000 q", "--shot=end:" + path("end.txt"),
                       "--shot=90000:" + path("late.txt"), "--trace=" + path("t.jsonl"),
                       "--audio=" + path("a.wav")});
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The shot the run did not reach is said, and is no file error (4).
    EXPECT_EQ(status, 128 + signal);
    EXPECT_EQ(err.rfind("raising: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_NE(err.find("raising: shot " + path("late.txt") + " at 90000 ms not written"),
              std::string::npos)
        << err;
    EXPECT_FALSE(fs::exists(path("late.txt")));
    EXPECT_NE(read_file(path("end.txt")).find("\nhello"), std::string::npos);
    const std::string trace = read_file(path("t.jsonl"));
    EXPECT_NE(trace.find("\"ev\": \"exit\", \"code\": " + std::to_string(128 + signal) + "}\n"),
              std::string::npos)
        << trace;
    EXPECT_EQ(fs::file_size(path("a.wav")), 44u + 2 * 24000);  // 0.5 s at 48 kHz, 16 bits
  }
  // The handlers are gone with the run.
  struct sigaction now {};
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
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("  --host=" + names + "   "),
            std::string::npos);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run(kEcho, {"--host=x11", "--keys=q"}), 2);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("unknown host 'x11' (--host="),
            std::string::npos);
  for (const HostEntry& entry : host_table()) {
    if (built(entry)) continue;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run(kEcho, {"--host=" + std::string(entry.name), "--keys=q"}), 2) << entry.name;
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(),
        "echotest: the " + std::string(entry.name) + " host is not built into this program\n");
  }
  EXPECT_TRUE(built(headless_host()));
  EXPECT_EQ(headless_host().name, "headless");
}

TEST_F(LauncherTest, AnUnexpectedErrorIsReportedNotACrash) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run({"boom", "1", &throwing_program}, {"--host=headless"}), 70);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("the disk is on fire"),
            std::string::npos);
}

}  // namespace
}  // namespace pc::host
