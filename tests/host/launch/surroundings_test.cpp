// The built programs as processes, in the surroundings users start them in: a
// display that cannot be reached, no display or terminal at all, a terminal
// without cursor addressing (on a pseudo-terminal, every byte seen), signals
// from outside, and the hosts' modules loaded, missing or broken.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kInfoview = ZEL_INFOVIEW;
const std::string kWave = ZEL_WAVE;
#if ZEL_HAVE_WINDOW_HOST
constexpr bool kWindowHostBuilt = true;
#else
constexpr bool kWindowHostBuilt = false;
#endif
// The modules' file names where the build makes them, else empty; whether
// the hosts' large libraries are modules or linked into the programs.
const std::string kWindowModule = ZEL_WINDOW_MODULE_FILE;
const std::string kChafaModule = ZEL_CHAFA_MODULE_FILE;
const std::string kRecordModule = ZEL_RECORD_MODULE_FILE;
constexpr bool kHostModules = ZEL_HOST_MODULES;
// A display that no X server can answer, whichever displays others run: X
// has no "nowhere" transport, so the connection fails before any socket.
constexpr const char* kNoDisplay = "nowhere/:0";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

int lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct Exit {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;  // standard output (on a terminal: every byte written to it)
  std::string err;
};

class Surroundings : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("surroundings_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Starts `program ARGS` with no display named (but those `env` names),
  // standard input from /dev/null and standard output to a file, or both on
  // a pseudo-terminal of 80x25 (`on_terminal`); standard error to a file.
  pid_t start(const std::string& program, const std::vector<std::string>& args, const Env& env,
              bool on_terminal) {
    const std::string out = path("out"), err = path("err");
    master_ = -1;
    winsize ws{};
    ws.ws_col = 100;
    ws.ws_row = 30;
    const pid_t pid = on_terminal ? forkpty(&master_, nullptr, nullptr, &ws) : fork();
    if (pid != 0) return pid;
    // As a shell starts a program in the foreground, whatever ran the tests
    // (a background job ignores SIGINT, which the program would keep).
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("TERM", "xterm-256color", 1);
    for (const auto& [name, value] : env) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    if (!on_terminal) {
      const int in = open("/dev/null", O_RDONLY);
      const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(in, 0);
      dup2(o, 1);
    }
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(e, 2);
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }

  // Waits for the end of `pid` (killing it after `seconds`), reading the
  // terminal meanwhile.
  Exit wait(pid_t pid, double seconds = 30) {
    Exit exit;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    for (;;) {
      if (master_ >= 0) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 20) > 0) {
          char buf[4096];
          const ssize_t n = read(master_, buf, sizeof buf);
          if (n > 0) exit.out.append(buf, static_cast<std::size_t>(n));
        }
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (waitpid(pid, &status, WNOHANG) == pid) break;
      if (std::chrono::steady_clock::now() > until) {
        ADD_FAILURE() << "still running after " << seconds << " s";
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
    }
    if (master_ >= 0) {
      // What is still on its way, then the terminal is closed.
      for (char buf[4096];;) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) break;
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) break;
        exit.out.append(buf, static_cast<std::size_t>(n));
      }
      close(master_);
      master_ = -1;
    } else {
      exit.out = read_file(path("out"));
    }
    exit.err = read_file(path("err"));
    exit.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exit;
  }

  Exit run(const std::string& program, const std::vector<std::string>& args, const Env& env = {},
           bool on_terminal = false) {
    return wait(start(program, args, env, on_terminal));
  }

  // Runs it with the dynamic loader reporting the files it loads, into
  // `loaded` (its report: a line a file).
  Exit run_loading(const std::string& program, const std::vector<std::string>& args, Env env,
                   bool on_terminal, std::string& loaded) {
    const fs::path report = dir_ / "loader";
    fs::remove_all(report);
    fs::create_directories(report);
    env.emplace_back("LD_DEBUG", "files");
    env.emplace_back("LD_DEBUG_OUTPUT", (report / "ld").string());
    Exit exit = run(program, args, env, on_terminal);
    loaded.clear();
    for (const auto& file : fs::directory_iterator(report)) loaded += read_file(file.path());
    return exit;
  }

  fs::path dir_;
  int master_ = -1;
};

TEST_F(Surroundings, ADisplayThatCannotBeReachedIsPassedOverWithOneLine) {
  for (const bool on_terminal : {false, true}) {
    SCOPED_TRACE(on_terminal ? "on a terminal" : "output to a file");
    const Exit e =
        run(kWave, {"--keys=+1000 x", "--speed=4"}, {{"DISPLAY", kNoDisplay}}, on_terminal);
    EXPECT_EQ(e.status, 0) << e.err;
    if (kWindowHostBuilt) {
      EXPECT_EQ(lines(e.err), 1) << e.err;
      EXPECT_NE(e.err.find("wave: window host: cannot reach the display DISPLAY=" +
                           std::string(kNoDisplay) + "; running " +
                           (on_terminal ? "in the terminal" : "headless")),
                std::string::npos)
          << e.err;
    }
    EXPECT_EQ(e.out.find("\x1b[?1049h") != std::string::npos, on_terminal);
  }
  // Asked for, it is an error of its own.
  const Exit asked = run(kWave, {"--host=window", "--keys=x"}, {{"DISPLAY", kNoDisplay}});
  EXPECT_EQ(asked.status, kWindowHostBuilt ? 5 : 2);
  EXPECT_EQ(asked.err.rfind("wave: ", 0), 0u) << asked.err;
  if (kWindowHostBuilt) {
    EXPECT_NE(asked.err.find(std::string("--host=window: cannot reach the display DISPLAY=") +
                             kNoDisplay),
              std::string::npos)
        << asked.err;
  }
}

TEST_F(Surroundings, ATerminalWithoutCursorAddressingIsSentNoEscapeByte) {
  const std::optional<std::string> terms[] = {"dumb", "", std::nullopt};
  for (const std::optional<std::string>& term : terms) {
    SCOPED_TRACE("TERM=" + term.value_or("(unset)"));
    const Exit automatic = run(kWave, {"--keys=+500 x"}, {{"TERM", term}}, true);
    EXPECT_EQ(automatic.status, 0) << automatic.err;
    EXPECT_EQ(automatic.out.find('\x1b'), std::string::npos) << automatic.out;
    EXPECT_NE(automatic.err.find("terminal host: needs a terminal with cursor addressing"),
              std::string::npos)
        << automatic.err;
    EXPECT_NE(automatic.err.find("running headless"), std::string::npos) << automatic.err;
    EXPECT_EQ(lines(automatic.err), 1) << automatic.err;

    const Exit asked = run(kWave, {"--host=terminal", "--keys=x"}, {{"TERM", term}}, true);
    EXPECT_EQ(asked.status, 5);
    EXPECT_EQ(asked.out.find('\x1b'), std::string::npos) << asked.out;
    EXPECT_NE(asked.err.find("wave: --host=terminal: needs a terminal with cursor addressing"),
              std::string::npos)
        << asked.err;
  }
}

TEST_F(Surroundings, WithNoDisplayOrTerminalTheMessageSaysHowToChooseAHost) {
  const Exit nothing = run(kInfoview, {});
  EXPECT_EQ(nothing.status, 5);
  EXPECT_EQ(nothing.err,
            "infoview: no display or terminal to show the program on; use --host=headless with "
            "--keys and --shot, or run it in a terminal\n");
  // With a shot asked for it runs headless, and says why no key ever comes.
  const Exit shot = run(kInfoview, {"--shot=end:" + path("end.txt")});
  EXPECT_EQ(shot.status, 3);
  EXPECT_NE(shot.err.find("no display or terminal to show the program on, and no keys were given"),
            std::string::npos)
      << shot.err;
  EXPECT_EQ(shot.err.find("used up"), std::string::npos) << shot.err;
  EXPECT_TRUE(fs::exists(path("end.txt")));
  // Keys were given, in a file that holds none: the message names the file.
  std::ofstream(path("empty.txt")).close();
  for (const char* host : {"", "--host=headless"}) {
    std::vector<std::string> args = {"--keys=@" + path("empty.txt"), "--shot=end:" + path("e.txt")};
    if (*host) args.emplace_back(host);
    const Exit empty = run(kInfoview, args);
    EXPECT_EQ(empty.status, 3) << host;
    EXPECT_NE(empty.err.find("the key file '" + path("empty.txt") + "' holds no keys"),
              std::string::npos)
        << empty.err;
    EXPECT_EQ(empty.err.find("no keys were given"), std::string::npos) << empty.err;
  }
}

// The parameters of every SGR sequence (ESC [ ... m) in `bytes`.
std::vector<std::string> sgr_parameters(const std::string& bytes) {
  std::vector<std::string> params;
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
       at = bytes.find("\x1b[", at + 2)) {
    std::size_t end = at + 2;
    while (end < bytes.size() &&
           (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';'))
      ++end;
    if (end >= bytes.size() || bytes[end] != 'm') continue;
    const std::string list = bytes.substr(at + 2, end - at - 2);
    for (std::size_t from = 0;;) {
      const std::size_t semi = list.find(';', from);
      params.push_back(list.substr(from, semi - from));
      if (semi == std::string::npos) break;
      from = semi + 1;
    }
  }
  return params;
}

// NO_COLOR (set, not empty): the terminal is sent no colour, the text page
// and the 256-colour picture alike, only its own colours and reverse video;
// --colors asks for colours all the same.
TEST_F(Surroundings, NoColorSendsNoColourUnlessColorsAsksForIt) {
  const struct {
    const char* what;
    std::string program;
    std::vector<std::string> args;
  } cases[] = {
      {"infoview's intro", kInfoview, {"--keys=+2000 ctrl-break", "--speed=4"}},
      {"wave's scroller", kWave, {"--keys=+1500 x", "--speed=4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Exit plain = run(c.program, c.args, {{"NO_COLOR", "1"}}, true);
    EXPECT_NE(plain.out.find("\x1b[?1049h"), std::string::npos) << "not in the terminal";
    const std::vector<std::string> params = sgr_parameters(plain.out);
    EXPECT_FALSE(params.empty());
    for (const std::string& p : params)
      EXPECT_TRUE(p == "" || p == "0" || p == "7" || p == "27" || p == "39" || p == "49")
          << "SGR parameter " << p;
    std::vector<std::string> asked = c.args;
    asked.push_back("--colors=256");
    const Exit coloured = run(c.program, asked, {{"NO_COLOR", "1"}}, true);
    const std::vector<std::string> colour_params = sgr_parameters(coloured.out);
    EXPECT_NE(std::find(colour_params.begin(), colour_params.end(), "5"), colour_params.end())
        << "no 256-colour SGR with --colors=256";
  }
}

// A headless run waiting for a key that is days away in emulated time: it
// runs for seconds, and a signal meets it in the menu.
TEST_F(Surroundings, ASignalToAHeadlessRunLeavesTheTraceAndTheEndShot) {
  // The menu as a run that stops there leaves it.
  run(kInfoview, {"--host=headless", "--shot=end:" + path("menu.txt")});
  const std::string menu = read_file(path("menu.txt"));
  ASSERT_NE(menu.find("Newsletter"), std::string::npos) << menu;

  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    fs::remove(path("trace.jsonl"));
    fs::remove(path("end.txt"));
    const pid_t pid = start(kInfoview,
                            {"--host=headless", "--keys=+4000000000 x",
                             "--trace=" + path("trace.jsonl"), "--shot=end:" + path("end.txt")},
                            {}, false);
    // The program's line and the intro's four tone events come within
    // milliseconds, the menu right after them: then the signal.
    for (int i = 0; i < 1000 && lines(read_file(path("trace.jsonl"))) < 5; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, signal);
    const Exit e = wait(pid);
    EXPECT_EQ(e.status, 128 + signal) << e.err;
    const std::string trace = read_file(path("trace.jsonl"));
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), '\n') << "a line cut short";
    const std::size_t last = trace.rfind('\n', trace.size() - 2);
    const std::string last_line = trace.substr(last == std::string::npos ? 0 : last + 1);
    if (signal == SIGKILL) {
      // Nothing could be finished, but every event so far is there.
      EXPECT_EQ(trace.find("\"exit\""), std::string::npos);
      EXPECT_EQ(lines(trace), 5) << trace;
      continue;
    }
    EXPECT_NE(last_line.find("\"ev\": \"exit\", \"code\": " + std::to_string(128 + signal) + "}"),
              std::string::npos)
        << last_line;
    EXPECT_EQ(read_file(path("end.txt")), menu);
    EXPECT_EQ(lines(e.err), 1) << e.err;
  }
}

// A recording that a signal cuts short leaves no broken file: two stop
// signals at once (the first asks for the files, the second will not wait
// for them) or a signal that ends the process outright (SIGUSR1) remove the
// file being written, the earlier file of its name stays as it was, and a
// line says so.
TEST_F(Surroundings, ASignalDuringARecordingLeavesTheEarlierFileAndNoTemporary) {
  const struct {
    const char* file;
    std::vector<int> signals;  // sent together, the program stopped meanwhile
  } cases[] = {
      {"run.webm", {SIGTERM, SIGHUP}},
      {"run.mp4", {SIGUSR1}},
      {"run.gif", {SIGUSR2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::ofstream(path(c.file)) << "the earlier recording";
    // wave's whole run, headless: some seconds of encoding at 1440x1080.
    const pid_t pid = start(kWave, {"--host=headless", "--record=" + path(c.file)}, {}, false);
    // Until the recording's temporary is there, and a little more.
    bool recording = false;
    for (int i = 0; i < 2000 && !recording; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      for (const auto& entry : fs::directory_iterator(dir_))
        if (entry.path().filename().string()[0] == '.') recording = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(recording) << "no temporary beside " << c.file;
    kill(pid, SIGSTOP);
    for (const int signal : c.signals) kill(pid, signal);
    kill(pid, SIGCONT);
    const Exit e = wait(pid);
    // Ended by one of them (two at once: whichever came second).
    EXPECT_NE(std::find(c.signals.begin(), c.signals.end(), e.status - 128), c.signals.end())
        << e.status << " " << e.err;
    EXPECT_EQ(read_file(path(c.file)), "the earlier recording");
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path() << " left behind";
    // One line says so, naming the signal that ended it.
    const std::string said = "wave: " + path(c.file) + " not written (ended by SIG" +
                             sigabbrev_np(e.status - 128) +
                             "); the earlier file of that name is kept\n";
    EXPECT_NE(e.err.find(said), std::string::npos) << e.err;
    EXPECT_EQ(e.err.find("not written"), e.err.rfind("not written")) << e.err;
  }
}

// A recording that fails while it is written (past a file size limit, as on
// a full disk) is that file's error: status 4, the earlier file of its name
// kept, no temporary left, and the process not ended by SIGXFSZ.
TEST_F(Surroundings, ARecordingThatFailsWhileWrittenLeavesTheEarlierFile) {
  for (const char* file : {"run.mp4", "run.webm", "run.gif"}) {
    SCOPED_TRACE(file);
    std::ofstream(path(file)) << "the earlier recording";
    // 100 KB: the recording's first seconds pass it.
    const Exit e = run("/bin/sh", {"-c", "ulimit -f 100; exec \"$0\" \"$@\"", kWave,
                                   "--host=headless", "--keys=+4000 x", "--record=" + path(file)});
    EXPECT_EQ(e.status, 4) << e.err;
    EXPECT_NE(e.err.find("cannot write " + path(file)), std::string::npos) << e.err;
    // The system's reason, in every format.
    EXPECT_NE(e.err.find("File too large"), std::string::npos) << e.err;
    EXPECT_EQ(read_file(path(file)), "the earlier recording");
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path() << " left behind";
  }
}

// On a disk that fills up (a small tmpfs of a mount namespace of the test's
// own): the recording fails with the system's reason, and its temporary is
// gone before the end shots are written, so that they still fit.
TEST_F(Surroundings, OnAFullDiskAFailedRecordingLeavesItsSpaceToTheShots) {
  if (run("/usr/bin/unshare", {"-Urm", "/bin/true"}).status != 0)
    GTEST_SKIP() << "no mount namespace of our own here";
  const fs::path disk = dir_ / "disk";
  fs::create_directories(disk);
  for (const char* file : {"run.mp4", "run.webm", "run.gif"}) {
    SCOPED_TRACE(file);
    // 256 KB: the recording's first second fills it; the files left there
    // are listed and the shot copied out before the namespace goes.
    const Exit e =
        run("/usr/bin/unshare",
            {"-Urm", "/bin/sh", "-c",
             "mount -t tmpfs -o size=256k tmpfs \"$0\" 2>/dev/null || exit 99; shift; "
             "\"$@\"; s=$?; ls -A \"$0\" >\"$0/../listing\"; cp \"$0/end.png\" \"$0/..\"; exit $s",
             disk.string(), "sh", kWave, "--host=headless", "--keys=+4000 x",
             "--record=" + (disk / file).string(), "--shot=end:" + (disk / "end.png").string()});
    if (e.status == 99) GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(e.status, 4) << e.err;
    EXPECT_NE(e.err.find("cannot write " + (disk / file).string()), std::string::npos) << e.err;
    EXPECT_NE(e.err.find("No space left on device"), std::string::npos) << e.err;
    EXPECT_EQ(e.err.find("end.png"), std::string::npos) << e.err;
    EXPECT_EQ(read_file(path("listing")), "end.png\n");
    EXPECT_EQ(read_file(path("end.png")).substr(1, 3), "PNG");
    fs::remove(path("end.png"));
  }
}

// A run that shows no window loads neither SDL2 (with the display and sound
// libraries under it) nor chafa (with GLib), and one that records nothing no
// codec library, unless the build links them in.
TEST_F(Surroundings, ARunWithoutAWindowLoadsNeitherSDLNorChafa) {
  if (!kHostModules) GTEST_SKIP() << "the hosts' libraries are linked into the programs";
  struct Case {
    const char* what;
    std::string program;
    std::vector<std::string> args;
    bool on_terminal;
  };
  const Case cases[] = {
      {"infoview headless", kInfoview, {"--host=headless", "--keys=+46000 esc enter"}, false},
      {"wave headless", kWave, {"--host=headless", "--keys=+2000 a"}, false},
      {"headless for want of a display", kInfoview, {"--keys=+46000 esc enter"}, false},
      {"in the terminal", kWave, {"--keys=+1000 x", "--speed=4"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string loaded;
    const Exit e = run_loading(c.program, c.args, {}, c.on_terminal, loaded);
    EXPECT_EQ(e.status, 0) << e.err;
    ASSERT_NE(loaded.find("libpng"), std::string::npos) << "the loader reported nothing";
    EXPECT_EQ(loaded.find("libSDL2"), std::string::npos);
    EXPECT_EQ(loaded.find("libchafa"), std::string::npos);
    EXPECT_EQ(loaded.find("libavcodec"), std::string::npos);
  }
}

// Each module loads, every symbol bound, when a run may use it: the window's
// when a display is named (here one that cannot be reached), chafa's with
// --picture=chafa in a terminal.
TEST_F(Surroundings, EachModuleLoadsWhenARunMayUseIt) {
  if (!kWindowModule.empty()) {
    std::string loaded;
    const Exit e = run_loading(kWave, {"--keys=+1000 x", "--speed=4"}, {{"DISPLAY", kNoDisplay}},
                               false, loaded);
    EXPECT_EQ(e.status, 0) << e.err;
    EXPECT_NE(loaded.find(kWindowModule), std::string::npos);
    EXPECT_NE(loaded.find("libSDL2"), std::string::npos);
    EXPECT_NE(e.err.find("window host: cannot reach the display"), std::string::npos) << e.err;
  }
  if (!kChafaModule.empty()) {
    std::string loaded;
    const Exit e =
        run_loading(kWave, {"--picture=chafa", "--keys=+1000 x", "--speed=4"}, {}, true, loaded);
    EXPECT_EQ(e.status, 0) << e.err;
    EXPECT_NE(loaded.find(kChafaModule), std::string::npos);
    EXPECT_NE(loaded.find("libchafa"), std::string::npos);
    EXPECT_EQ(e.err, "");
  }
  if (!kRecordModule.empty()) {
    std::string loaded;
    const std::string file = (fs::temp_directory_path() / "surroundings-record.gif").string();
    const Exit e = run_loading(kWave, {"--host=headless", "--keys=+500 x", "--record=" + file}, {},
                               false, loaded);
    fs::remove(file);
    EXPECT_EQ(e.status, 0) << e.err;
    EXPECT_NE(loaded.find(kRecordModule), std::string::npos);
    EXPECT_NE(loaded.find("libavcodec"), std::string::npos);
  }
}

// A copy of the program in a folder of its own, its modules missing, then
// broken (empty files): each is passed over in one line that names the
// module, as an unusable display is, and the run goes on in the next host.
TEST_F(Surroundings, AMissingOrBrokenModuleIsOneLineAndTheNextHost) {
  if (kWindowModule.empty() && kChafaModule.empty()) GTEST_SKIP() << "no modules in this build";
  fs::create_directories(dir_ / "bin");
  fs::create_directories(dir_ / ZEL_MODULE_DIR);
  const std::string wave = path("bin/wave");
  fs::copy_file(kWave, wave);
  for (const bool broken : {false, true}) {
    SCOPED_TRACE(broken ? "broken" : "missing");
    for (const std::string& module : {kWindowModule, kChafaModule})
      if (broken && !module.empty()) std::ofstream(dir_ / ZEL_MODULE_DIR / module);
    if (!kWindowModule.empty()) {
      const std::string where = (dir_ / ZEL_MODULE_DIR / kWindowModule).string();
      const Exit e = run(wave, {"--keys=+1000 x", "--speed=4"}, {{"DISPLAY", kNoDisplay}});
      EXPECT_EQ(e.status, 0) << e.err;
      EXPECT_EQ(lines(e.err), 1) << e.err;
      EXPECT_EQ(e.err.rfind("wave: window host: " + where + ": ", 0), 0u) << e.err;
      EXPECT_NE(e.err.find("; running headless\n"), std::string::npos) << e.err;
      // Asked for, it is an error of its own.
      const Exit asked = run(wave, {"--host=window", "--keys=x"}, {{"DISPLAY", kNoDisplay}});
      EXPECT_EQ(asked.status, 5);
      EXPECT_EQ(asked.err.rfind("wave: --host=window: " + where + ": ", 0), 0u) << asked.err;
    }
    if (!kChafaModule.empty()) {
      const std::string where = (dir_ / ZEL_MODULE_DIR / kChafaModule).string();
      const Exit e = run(wave, {"--picture=chafa", "--keys=+1000 x", "--speed=4"}, {}, true);
      EXPECT_EQ(e.status, 0) << e.err;
      EXPECT_EQ(lines(e.err), 1) << e.err;
      EXPECT_EQ(e.err.rfind("wave: terminal host: --picture=chafa: " + where + ": ", 0), 0u)
          << e.err;
      EXPECT_NE(e.err.find("; running headless\n"), std::string::npos) << e.err;
    }
  }
}

}  // namespace
