// The terminal host in a real terminal: the programs run in tmux, driven by
// key presses, and what the pane shows is compared with headless shots
// taken with the same keys. After every way out the shell answers again,
// with its terminal modes as they were.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

const std::string kInfoview = ZEL_INFOVIEW;
const std::string kWave = ZEL_WAVE;
const std::string kOutDir = ZEL_TEST_OUT;

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool have_tmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// The 25 rows of a headless run's end shot, with the same keys.
std::vector<std::string> headless_screen(const std::string& program, const std::string& keys,
                                         const std::string& name) {
  const std::string shot = kOutDir + "/" + name + ".txt";
  run(quote(program) + " --host=headless --keys=" + quote(keys) + " --shot=end:" + quote(shot) +
      " 2>/dev/null");
  return lines_of(read_file(shot));
}

// The 25 rows of a headless run's shot at `ms`, with the same keys.
std::vector<std::string> headless_screen_at(const std::string& program, const std::string& keys,
                                            long ms, const std::string& name) {
  const std::string shot = kOutDir + "/" + name + ".txt";
  run(quote(program) + " --host=headless --keys=" + quote(keys) + " --shot=" + std::to_string(ms) +
      ":" + quote(shot) + " 2>/dev/null");
  return lines_of(read_file(shot));
}

std::vector<std::string> without_trailing_blank_rows(std::vector<std::string> rows) {
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

class Tmux {
 public:
  Tmux(int cols, int rows, const std::string& name)
      : socket_("zel-terminal-" + std::to_string(getpid()) + "-" + name), name_(name) {
    // A server of its own (-L), a shell whose prompt is "$ " from its first.
    run("tmux -L " + socket_ + " -f /dev/null new-session -d -s t -x " + std::to_string(cols) +
        " -y " + std::to_string(rows) +
        " 'env -i PATH=\"$PATH\" HOME=\"$HOME\" TERM=tmux-256color PS1=\"\\$ \" "
        "bash --norc --noprofile'");
    tmux("set-option -g history-limit 5000");
    type("stty -g > " + file("modes-before"));
    if (!wait_for_prompt()) ADD_FAILURE() << "the shell's prompt did not come back:\n" << capture();
  }
  ~Tmux() { run("tmux -L " + socket_ + " kill-server 2>/dev/null"); }

  std::string tmux(const std::string& args) { return run("tmux -L " + socket_ + " " + args); }
  void keys(const std::string& names) { tmux("send-keys -t t " + names); }
  // Types a line once the shell's prompt has come: typed earlier, the
  // terminal would echo it before the shell reads it, and it would show twice.
  void type(const std::string& line) {
    if (!wait_for_prompt())
      ADD_FAILURE() << "no prompt to type '" << line << "' at:\n" << capture();
    tmux("send-keys -t t -l " + quote(line));
    keys("Enter");
  }
  // The shell waits at its prompt: the cursor just after a row that is "$ ".
  bool wait_for_prompt(double seconds = 60) {
    return wait_for(
        [&](const std::string& screen) {
          int x = -1, y = -1;
          if (std::sscanf(tmux("display -p -t t '#{cursor_x} #{cursor_y}'").c_str(), "%d %d", &x,
                          &y) != 2)
            return false;
          const std::vector<std::string> rows = lines_of(screen);
          return x == 2 && y >= 0 && y < static_cast<int>(rows.size()) &&
                 rows[static_cast<std::size_t>(y)] == "$";
        },
        seconds);
  }
  std::string capture(const std::string& flags = "") {
    return tmux("capture-pane -t t -p " + flags);
  }
  std::string file(const std::string& what) const { return kOutDir + "/" + name_ + "-" + what; }
  void save_capture(const std::string& what) {
    std::ofstream(file(what + ".ansi"), std::ios::binary) << capture("-e");
  }

  bool wait_for(const std::function<bool(const std::string&)>& ok, double seconds = 30) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (ok(capture())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  bool wait_for_text(const std::string& text, double seconds = 30) {
    return wait_for([&](const std::string& s) { return s.find(text) != s.npos; }, seconds);
  }

  // The pane's rows [row, row + 25), columns [col, col + 80).
  std::vector<std::string> screen_at(int col, int row) {
    const std::vector<std::string> all = lines_of(capture());
    std::vector<std::string> out;
    for (int r = row; r < row + 25 && r < static_cast<int>(all.size()); ++r) {
      std::u32string line;
      // Columns are characters: cut on UTF-8 boundaries.
      std::string s = all[static_cast<std::size_t>(r)], cut;
      int c = 0;
      for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (c >= col && c < col + 80) cut += s.substr(i, len);
        ++c;
        i += len;
      }
      while (!cut.empty() && cut.back() == ' ') cut.pop_back();
      out.push_back(cut);
    }
    return out;
  }

  // After the program: the shell answers, the program's exit status, and
  // the terminal modes are those from before.
  void expect_shell_back(int status) {
    // Whatever is typed while the program runs goes to the program.
    ASSERT_TRUE(wait_for(
        [&](const std::string&) {
          return tmux("display -p -t t '#{pane_current_command}'") == "bash\n";
        },
        60))
        << capture();
    type("echo status=$? ; stty -g > " + file("modes-after") + "; cmp -s " + file("modes-before") +
         " " + file("modes-after") + " && echo modes-same");
    EXPECT_TRUE(wait_for_text("status=" + std::to_string(status), 60)) << capture();
    EXPECT_TRUE(wait_for_text("modes-same", 60)) << capture();
    EXPECT_EQ(tmux("display -p -t t '#{alternate_on} #{cursor_flag}'"), "0 1\n");
  }

  // The rows printed after the command line that started `program`.
  std::vector<std::string> printed_after(const std::string& command) {
    const std::vector<std::string> all = lines_of(capture("-S -"));
    std::size_t i = 0;
    while (i < all.size() && all[i].find(command) == std::string::npos) ++i;
    std::vector<std::string> out;
    for (++i; i < all.size() && all[i].rfind("$ ", 0) != 0 && all[i] != "$"; ++i)
      out.push_back(all[i]);
    return out;
  }

  pid_t program_pid() {
    const std::string shell = tmux("display -p -t t '#{pane_pid}'");
    const std::string kids = read_file("/proc/" + std::to_string(std::stoi(shell)) + "/task/" +
                                       std::to_string(std::stoi(shell)) + "/children");
    return kids.empty() ? -1 : std::stoi(kids);
  }

 private:
  std::string socket_, name_;
};

class TerminalHostInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(TerminalHostInTmux, InfoviewThroughTheMenuIntoAViewerAndOutToTheQuit) {
  Tmux t(100, 32, "infoview");
  // Blocks: no line on the choice of pictures between the screen and the prompt.
  const std::string command = kInfoview + " --host=terminal --speed=20 --picture=blocks";
  t.type(command);
  ASSERT_TRUE(t.wait_for_text("Newsletter", 60)) << t.capture();
  t.save_capture("menu");

  // Into the roster, three rows down: the picture sits centred, at column
  // 10, row 3 of the 100x32 pane.
  t.keys("Right Enter Down Down Down");
  const std::vector<std::string> viewer =
      headless_screen(kInfoview, "right enter down down down", "infoview-viewer");
  ASSERT_EQ(viewer.size(), 25u);
  EXPECT_TRUE(t.wait_for([&](const std::string&) { return t.screen_at(10, 3) == viewer; }, 60))
      << t.capture();
  t.save_capture("viewer");

  // Back to the menu, Esc for the quit prompt, Enter to quit.
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_text("Newsletter", 60)) << t.capture();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_text("Press Enter To Quit", 60)) << t.capture();
  t.keys("Enter");
  t.expect_shell_back(0);

  // The last screen stays printed above the prompt, as the headless end shot has it.
  const std::vector<std::string> end =
      headless_screen(kInfoview, "right enter down down down esc esc enter", "infoview-end");
  EXPECT_EQ(without_trailing_blank_rows(t.printed_after(command)), without_trailing_blank_rows(end))
      << t.capture("-S -");
}

TEST_F(TerminalHostInTmux, CtrlCEndsInfoviewWith255AndGivesTheTerminalBack) {
  Tmux t(100, 32, "ctrl-c");
  const std::string command = kInfoview + " --host=terminal --speed=20";
  t.type(command);
  ASSERT_TRUE(t.wait_for_text("Newsletter", 60)) << t.capture();
  t.keys("C-c");
  t.expect_shell_back(255);
  const std::vector<std::string> printed = t.printed_after(command);
  bool caret_c = false;
  for (const std::string& line : printed) caret_c |= line.find("^C") != std::string::npos;
  EXPECT_TRUE(caret_c) << t.capture("-S -");
}

// A stop signal from outside ends the run as a quit would: the end shot,
// the trace with its exit, the audio up to then, and the terminal back.
TEST_F(TerminalHostInTmux, StopSignalsLeaveTheFilesAndGiveTheTerminalBack) {
  const std::vector<std::string> menu = headless_screen(kInfoview, "", "signal-menu");
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    const std::string name = "signal-" + std::to_string(signal);
    Tmux t(100, 32, name);
    const std::string trace = t.file("trace.jsonl"), shot = t.file("end.txt"),
                      audio = t.file("audio.wav");
    std::remove(trace.c_str());
    t.type(kInfoview + " --host=terminal --speed=20 --trace=" + trace + " --shot=end:" + shot +
           " --audio=" + audio);
    ASSERT_TRUE(t.wait_for([&](const std::string&) { return t.screen_at(10, 3) == menu; }, 60))
        << t.capture();
    const pid_t pid = t.program_pid();
    ASSERT_GT(pid, 0);
    kill(pid, signal);
    t.expect_shell_back(128 + signal);
    EXPECT_EQ(lines_of(read_file(shot)), menu);
    const std::string events = read_file(trace);
    const std::string exit_event =
        "\"ev\": \"exit\", \"code\": " + std::to_string(128 + signal) + "}\n";
    ASSERT_TRUE(events.ends_with(exit_event)) << events;
    // The audio lasts until the exit: 48000 16-bit samples a second.
    const std::size_t t_at = events.rfind("{\"t\": ");
    const double end_ms = std::stod(events.substr(t_at + 6));
    const double audio_ms = static_cast<double>(read_file(audio).size() - 44) / 96.0;
    EXPECT_NEAR(audio_ms, end_ms, 1.0);
  }
}

// Job control: stopped, the terminal is the shell's again; continued, the
// picture is drawn whole on a cleared screen, keys arrive one by one again,
// and emulated time has not run on while the program was stopped.
TEST_F(TerminalHostInTmux, StoppedAndContinuedTheProgramTakesTheTerminalBackAndRedraws) {
  const std::vector<std::string> menu = headless_screen(kInfoview, "", "jobs-menu");
  const std::vector<std::string> right = headless_screen(kInfoview, "right", "jobs-right");
  Tmux t(100, 32, "jobs");
  const std::string trace = t.file("trace.jsonl");
  t.type(kInfoview + " --host=terminal --speed=20 --trace=" + trace);
  ASSERT_TRUE(t.wait_for([&](const std::string&) { return t.screen_at(10, 3) == menu; }, 60))
      << t.capture();
  const pid_t pid = t.program_pid();
  ASSERT_GT(pid, 0);
  const auto key_typed_ms = [&](int n) {  // the emulated time of the nth key typed
    std::istringstream in(read_file(trace));
    for (std::string line; std::getline(in, line);)
      if (line.find("key-typed") != std::string::npos && n-- == 1)
        return std::stod(line.substr(line.find(' ') + 1));
    return -1.0;
  };

  // A key, then a stop from outside (kill -TSTP) for some seconds.
  t.keys("Right");
  EXPECT_TRUE(t.wait_for([&](const std::string&) { return t.screen_at(10, 3) == right; }, 60));
  const auto first_key = std::chrono::steady_clock::now();
  kill(pid, SIGTSTP);
  ASSERT_TRUE(t.wait_for_text("Stopped", 60)) << t.capture();
  EXPECT_EQ(t.tmux("display -p -t t '#{alternate_on} #{cursor_flag}'"), "0 1\n");
  std::this_thread::sleep_for(std::chrono::seconds(3));
  t.type("clear; fg");
  ASSERT_TRUE(t.wait_for([&](const std::string&) { return t.screen_at(10, 3) == right; }, 60))
      << t.capture();
  EXPECT_EQ(t.tmux("display -p -t t '#{alternate_on}'"), "1\n");

  // Keys one by one, no Enter needed: Left goes back to item 1.
  t.keys("Left");
  EXPECT_TRUE(t.wait_for([&](const std::string&) { return t.screen_at(10, 3) == menu; }, 60))
      << t.capture();
  const double wall_s =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - first_key).count();
  ASSERT_TRUE(t.wait_for([&](const std::string&) { return key_typed_ms(2) > 0; }, 60));
  // At 20 times the wall clock the 3 s stopped would be 60 s of emulated time.
  EXPECT_LT(key_typed_ms(2) - key_typed_ms(1), (wall_s - 1.5) * 20'000)
      << "emulated time ran on while the program was stopped";

  // Ctrl-Z as the user types it does the same.
  t.keys("C-z");
  ASSERT_TRUE(t.wait_for_text("Stopped", 60)) << t.capture();  // the first was cleared
  t.type("fg");
  ASSERT_TRUE(t.wait_for([&](const std::string&) { return t.screen_at(10, 3) == menu; }, 60))
      << t.capture();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_text("Press Enter To Quit", 60)) << t.capture();
  t.keys("Enter");
  t.expect_shell_back(0);
}

TEST_F(TerminalHostInTmux, ASmallTerminalGetsAMessageUntilItIsLargeEnough) {
  Tmux t(60, 20, "small");
  t.type(kInfoview + " --host=terminal --speed=20");
  ASSERT_TRUE(t.wait_for_text("needs a terminal of at least 80x25", 60)) << t.capture();
  t.save_capture("small");
  t.tmux("resize-window -t t -x 100 -y 32");
  ASSERT_TRUE(t.wait_for_text("Newsletter", 60)) << t.capture();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_text("Press Enter To Quit", 60)) << t.capture();
  t.keys("Enter");
  t.expect_shell_back(0);
}

TEST_F(TerminalHostInTmux, WaveDrawsItsPictureAndLeavesItsExitScreenAndCredit) {
  Tmux t(100, 32, "wave");
  const std::string command = kWave + " --host=terminal --picture=blocks";
  t.type(command);
  // The scroller in block symbols: the pane fills with them.
  ASSERT_TRUE(t.wait_for(
      [](const std::string& s) {
        int blocks = 0;
        for (std::size_t i = 0; i + 2 < s.size(); ++i)
          blocks += s[i] == '\xE2' && (s[i + 1] == '\x96' || s[i + 1] == '\x97');
        return blocks > 100;
      },
      20))
      << t.capture();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  t.save_capture("picture");
  t.keys("a");
  t.expect_shell_back(0);
  const std::vector<std::string> end = headless_screen(kWave, "a", "wave-end");
  EXPECT_EQ(without_trailing_blank_rows(t.printed_after(command)), without_trailing_blank_rows(end))
      << t.capture("-S -");
}

// The host asks the terminal what it shows; tmux, which would take the kitty
// query for a title, is not asked it, so the pane keeps its title.
TEST_F(TerminalHostInTmux, ARunLeavesThePanesTitleAsItWas) {
  Tmux t(100, 32, "title");
  t.tmux("select-pane -t t -T zel-pane-title");
  ASSERT_EQ(t.tmux("display -p -t t '#{pane_title}'"), "zel-pane-title\n");
  t.type(kWave + " --host=terminal --keys='+1000 a'");
  t.expect_shell_back(0);
  EXPECT_EQ(t.tmux("display -p -t t '#{pane_title}'"), "zel-pane-title\n");
}

// A person's run in the terminal, replayed headless from its trace
// (--keys=@FILE): keys at odd moments, found from the trace as it is written
// (the intro beeps at 17056 and 37826 ms): Right while the intro types the
// user name, Enter during the fades into the menu (both wait in the buffer
// for it, which opens the member roster), Down, Down and PgDn in the viewer,
// and Ctrl-C there, which ends the program (255). The replay has the same
// status, the same end shots byte for byte and the same trace.
TEST_F(TerminalHostInTmux, ARunReplayedFromItsTraceIsTheSameRun) {
  using Clock = std::chrono::steady_clock;
  constexpr double kSpeed = 4;
  Tmux t(100, 32, "replay");
  const std::string trace = t.file("run.jsonl"), replay = t.file("replay.jsonl");
  for (const std::string& f : {trace, replay, t.file("end.png"), t.file("end.cells"),
                               t.file("replay-end.png"), t.file("replay-end.cells")})
    std::remove(f.c_str());
  t.type(kInfoview + " --host=terminal --speed=4 --trace=" + trace +
         " --shot=end:" + t.file("end.png") + " --shot=end:" + t.file("end.cells"));
  // The wall clock's moment of the first trace line holding `what`.
  const auto when_traced = [&](const std::string& what) -> std::optional<Clock::time_point> {
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < until) {
      if (read_file(trace).find(what) != std::string::npos) return Clock::now();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
  };
  // Sleeps until the emulated moment `ms`, from a beep's wall and emulated moments.
  const auto sleep_until_ms = [&](Clock::time_point beep, double beep_ms, double ms) {
    std::this_thread::sleep_until(
        beep + std::chrono::duration_cast<Clock::duration>(
                   std::chrono::duration<double, std::milli>((ms - beep_ms) / kSpeed)));
  };

  const auto beep1 = when_traced("\"hz\": 9000");
  ASSERT_TRUE(beep1) << t.capture();
  sleep_until_ms(*beep1, 17056, 19500);  // the user name types from 18666 to 22341 ms
  t.keys("Right");
  const auto beep2 = when_traced("\"hz\": 7000");
  ASSERT_TRUE(beep2) << t.capture();
  sleep_until_ms(*beep2, 37826, 45575);  // the fades run from 44551 to 46599 ms
  t.keys("Enter");
  ASSERT_TRUE(when_traced("\"key-read\", \"ch\": 13")) << t.capture();
  for (const auto& [pause_ms, key] : std::vector<std::pair<int, std::string>>{
           {350, "Down"}, {230, "Down"}, {310, "NPage"}, {270, "C-c"}}) {
    std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    t.keys(key);
  }
  t.expect_shell_back(255);

  const std::string status =
      run(quote(kInfoview) + " --host=headless --keys=@" + quote(trace) +
          " --trace=" + quote(replay) + " --shot=end:" + quote(t.file("replay-end.png")) +
          " --shot=end:" + quote(t.file("replay-end.cells")) + " 2>/dev/null; echo $?");
  EXPECT_EQ(status, "255\n");
  EXPECT_FALSE(read_file(t.file("end.png")).empty());
  EXPECT_TRUE(read_file(t.file("replay-end.png")) == read_file(t.file("end.png")));
  EXPECT_EQ(read_file(t.file("replay-end.cells")), read_file(t.file("end.cells")));
  const std::string events = read_file(trace);
  EXPECT_EQ(read_file(replay), events);

  // Each key where it was aimed, in order; Ctrl-C is Ctrl-Break's 0000h.
  std::vector<std::pair<double, std::string>> typed;
  std::istringstream in(events);
  for (std::string line; std::getline(in, line);) {
    if (line.find("key-typed") == std::string::npos) continue;
    const std::size_t ch = line.find("\"ch\": ");
    typed.emplace_back(std::stod(line.substr(6)), line.substr(ch));
  }
  ASSERT_EQ(typed.size(), 6u) << events;
  EXPECT_GT(typed[0].first, 18666);
  EXPECT_LT(typed[0].first, 22341) << "Right, not while the user name types";
  EXPECT_GT(typed[1].first, 44551);
  EXPECT_LT(typed[1].first, 46599) << "Enter, not during the fades";
  const char* const keys[] = {"\"ch\": 0, \"scan\": 77}", "\"ch\": 13, \"scan\": 28}",
                              "\"ch\": 0, \"scan\": 80}", "\"ch\": 0, \"scan\": 80}",
                              "\"ch\": 0, \"scan\": 81}", "\"ch\": 0, \"scan\": 0}"};
  for (std::size_t i = 0; i < typed.size(); ++i) EXPECT_EQ(typed[i].second, keys[i]) << i;
}

// F9 pauses: the pane holds, its title says the moment, and each step
// shows the headless shot within the refresh held; going on from between the
// two keys drops the later one, and the title is the one from before again.
TEST_F(TerminalHostInTmux, F9PausesStepsAndSeeksAndGoingOnDropsTheLaterKeys) {
  Tmux t(100, 32, "player");
  const std::string keys = "@47000 right @49000 enter";  // the roster opens at 49 s
  t.type(kInfoview + " --host=terminal --speed=8 --picture=blocks --keys=" + quote(keys));
  ASSERT_TRUE(t.wait_for_text("Newsletter", 60)) << t.capture();
  // The moment held in ms, or -1 while not held.
  const auto held_ms = [&] {
    const std::string title = t.tmux("display -p -t t '#{pane_title}'");
    unsigned long s = 0, ms = 0;
    if (std::sscanf(title.c_str(), "infoview: Paused at %lu.%lu s", &s, &ms) != 2) return -1L;
    return static_cast<long>(s * 1000 + ms);
  };
  const auto held = [&](long other) {
    return t.wait_for([&](const std::string&) { return held_ms() >= 0 && held_ms() != other; }, 20);
  };
  const auto pause_past = [&](long ms) {
    for (int tries = 0; tries < 100; ++tries) {
      t.keys("F9");
      if (!held(-1)) return false;
      if (held_ms() > ms) return true;
      t.keys("Space");
      if (!t.wait_for([&](const std::string&) { return held_ms() < 0; }, 10)) return false;
    }
    return false;
  };
  const auto shows_headless = [&](const std::string& with_keys, const std::string& name) {
    const long ms = held_ms();
    const std::vector<std::string> shot = headless_screen_at(kInfoview, with_keys, ms + 1, name);
    return t.wait_for([&](const std::string&) { return t.screen_at(10, 3) == shot; }, 5);
  };
  const std::string title_before = t.tmux("display -p -t t '#{pane_title}'");
  ASSERT_TRUE(pause_past(50000)) << t.capture();
  const std::string first = t.capture();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(t.capture(), first);
  EXPECT_TRUE(shows_headless(keys, "player-paused")) << t.capture();

  for (const char* step : {"'.'", "','", "','", "Left", "Home"}) {
    const long before = held_ms();
    t.keys(step);
    ASSERT_TRUE(held(before)) << step;
    EXPECT_TRUE(shows_headless(keys, "player-step")) << step << " at " << held_ms() << " ms\n"
                                                     << t.capture();
  }
  EXPECT_EQ(held_ms(), 0);

  // To 48 s, between the keys, and on: the roster does not open.
  for (const char* step : {"PgUp", "PgUp", "PgUp", "PgUp", "Right", "Right", "Right", "Right",
                           "Right", "Right", "Right", "Right"}) {
    const long before = held_ms();
    t.keys(step);
    ASSERT_TRUE(held(before)) << step;
  }
  ASSERT_GT(held_ms(), 47000);
  ASSERT_LT(held_ms(), 49000);
  t.keys("Space");
  ASSERT_TRUE(t.wait_for([&](const std::string&) { return held_ms() < 0; }, 10));
  EXPECT_EQ(t.tmux("display -p -t t '#{pane_title}'"), title_before);
  ASSERT_TRUE(pause_past(50000)) << t.capture();
  EXPECT_TRUE(shows_headless("@47000 right", "player-dropped")) << t.capture();
  const std::vector<std::string> roster =
      headless_screen_at(kInfoview, keys, held_ms() + 1, "player-roster");
  EXPECT_NE(t.screen_at(10, 3), roster);
  t.keys("Space");
  ASSERT_TRUE(t.wait_for([&](const std::string&) { return held_ms() < 0; }, 10));
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_text("Press Enter To Quit", 10)) << t.capture();
  t.keys("Enter");
  t.expect_shell_back(0);
}

// While paused the program takes no keys, so Ctrl-C ends the run as the
// signal would: status 130, the terminal and its title as they were.
TEST_F(TerminalHostInTmux, CtrlCWhilePausedEndsTheRun) {
  Tmux t(100, 32, "pause-ctrl-c");
  const std::string title_before = t.tmux("display -p -t t '#{pane_title}'");
  t.type(kWave + " --host=terminal --picture=blocks --keys=" + quote("@60000 x"));
  ASSERT_TRUE(t.wait_for([&](const std::string&) { return t.program_pid() > 0; }, 60));
  t.keys("F9");
  ASSERT_TRUE(t.wait_for(
      [&](const std::string&) {
        return t.tmux("display -p -t t '#{pane_title}'").rfind("wave: Paused at ", 0) == 0;
      },
      20))
      << t.tmux("display -p -t t '#{pane_title}'");
  t.keys("C-c");
  t.expect_shell_back(130);
  EXPECT_EQ(t.tmux("display -p -t t '#{pane_title}'"), title_before);
}

// After each key, with no further input, the pane shows the screen that the
// headless host leaves once the program waits again after the same keys,
// within the program's own time for the key (from the headless run), one
// refresh and 100 ms. The pane is looked at again and again from the key
// on; the first look that begins after that deadline must show it.
TEST_F(TerminalHostInTmux, EachKeysPictureShowsWithoutFurtherInput) {
  using Clock = std::chrono::steady_clock;
  constexpr double kSpeed = 8;
  constexpr double kRefreshMs = 14.268;
  const std::vector<std::pair<std::string, std::string>> keys = {
      {"enter", "Enter"}, {"down", "Down"},   {"down", "Down"},  {"down", "Down"},
      {"esc", "Escape"},  {"right", "Right"}, {"enter", "Enter"}};
  // Screen N after the first N keys, and the emulated ms at which the
  // program then waits (untimed keys each come as the program next waits).
  std::vector<std::vector<std::string>> screens;
  std::vector<double> waits_ms;
  std::string script;
  for (std::size_t n = 0; n <= keys.size(); ++n) {
    if (n > 0) script += " " + keys[n - 1].first;
    const std::string shot = kOutDir + "/look-" + std::to_string(n) + ".txt";
    const std::string why = run(quote(kInfoview) + " --host=headless --keys=" + quote(script) +
                                " --shot=end:" + quote(shot) + " 2>&1");
    const std::size_t at = why.find("(at ");
    ASSERT_NE(at, std::string::npos) << why;
    waits_ms.push_back(std::stod(why.substr(at + 4)));
    screens.push_back(lines_of(read_file(shot)));
    ASSERT_EQ(screens.back().size(), 25u);
  }

  Tmux t(100, 32, "look");
  t.type(kInfoview + " --host=terminal --speed=8 --picture=blocks");
  // The picture sits centred, at column 10, row 3 of the 100x32 pane.
  ASSERT_TRUE(t.wait_for([&](const std::string&) { return t.screen_at(10, 3) == screens[0]; }, 60))
      << t.capture();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::size_t n = i + 1;
    t.keys(keys[i].second);
    const Clock::time_point sent = Clock::now();
    const auto deadline = sent + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double, std::milli>(
                                         (waits_ms[n] - waits_ms[i] + kRefreshMs) / kSpeed + 100));
    const auto ms_since = [&](Clock::time_point t) {
      return std::chrono::duration<double, std::milli>(t - sent).count();
    };
    for (;;) {
      const Clock::time_point look = Clock::now();
      if (t.screen_at(10, 3) == screens[n]) {
        std::cout << keys[i].first << " (key " << n << "): shown at the look " << ms_since(look)
                  << " ms after it, deadline " << ms_since(deadline) << " ms\n";
        break;
      }
      ASSERT_LE(look, deadline) << keys[i].first << " (key " << n << "): not shown "
                                << ms_since(deadline) << " ms after it\n"
                                << t.capture();
    }
  }
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_text("Newsletter", 10)) << t.capture();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_text("Press Enter To Quit", 10)) << t.capture();
  t.keys("Enter");
  t.expect_shell_back(0);
}

}  // namespace
