// The terminal is given back as it was, however the process ends.
#include "platform/host/terminal/tty_session.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace pc::host {
namespace {

// Each test runs a TtySession on the slave side of a pseudo-terminal and judges it from outside:
// the modes are read back from the slave with tcgetattr, and the bytes it sent are read from the
// master. Two tests call restore() in this process; the last forks a child for each way of ending
// and checks once waitpid has returned. The parent keeps both ends open for the whole test, so
// modes and output can still be read after the child is gone.
class Pty : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    // Taken before a session opens: this is the reference modes_restored() compares with.
    ASSERT_EQ(tcgetattr(slave_, &cooked_), 0);
  }
  void TearDown() override {
    close(master_);
    close(slave_);
  }
  std::string drain_master() {
    std::string out;
    char buf[4096];
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      // The output has no end marker and a read from an empty master would block, so 50 ms without
      // data counts as the end.
      if (poll(&p, 1, 50) <= 0) break;
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }
  bool modes_restored() {
    termios now{};
    tcgetattr(slave_, &now);
    return now.c_lflag == cooked_.c_lflag && now.c_iflag == cooked_.c_iflag &&
           now.c_oflag == cooked_.c_oflag && now.c_cflag == cooked_.c_cflag;
  }

  int master_ = -1, slave_ = -1;
  termios cooked_{};
};

TEST_F(Pty, OpenTakesRawModeAndTheAlternateScreenRestoreGivesBothBack) {
  TtySession session;
  std::string error;
  ASSERT_TRUE(session.open(slave_, slave_, error)) << error;
  termios raw{};
  tcgetattr(slave_, &raw);
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(session.size().cols, 80);
  EXPECT_NE(drain_master().find("\x1b[?1049h"), std::string::npos);
  session.restore();
  EXPECT_TRUE(modes_restored());
  const std::string out = drain_master();
  EXPECT_NE(out.find("\x1b[0m\x1b[?25h\x1b[?1049l"), std::string::npos);
  session.restore();  // twice is harmless
  EXPECT_EQ(drain_master(), "");
}

TEST_F(Pty, LeavingTheAlternateScreenFirstIsNotUndoneByTheRestore) {
  TtySession session;
  std::string error;
  ASSERT_TRUE(session.open(slave_, slave_, error)) << error;
  session.leave_alternate_screen();
  // Discards what leaving the alternate screen sent, so the searches below see only what restore()
  // writes.
  drain_master();
  session.restore();
  const std::string out = drain_master();
  EXPECT_EQ(out.find("1049"), std::string::npos) << "a second 1049l would move the cursor back";
  EXPECT_NE(out.find("\x1b[?25h"), std::string::npos);
  EXPECT_TRUE(modes_restored());
}

// In a child: take the terminal, then end as `how` says, never restoring by hand.
void end_child(int slave, int how) {
  TtySession session;
  std::string error;
  if (!session.open(slave, slave, error)) _exit(99);
  // Neither std::exit nor a fatal signal destroys local objects, so the destructor of `session`
  // cannot be what restores the terminal here.
  if (how == 0) std::exit(7);
  raise(how);
  // Reached only if the signal did not end the process; the parent then fails on WIFSIGNALED.
  _exit(98);
}

TEST_F(Pty, EveryWayOutRestoresTheTerminal) {
  for (int how : {0, SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) {
    SCOPED_TRACE(how == 0 ? std::string("exit") : std::string(strsignal(how)));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) end_child(slave_, how);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (how == 0) {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 7);
    } else {
      // The child has to die of the signal itself: a handler that restored the terminal and then
      // exited normally would fail here.
      ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
      EXPECT_EQ(WTERMSIG(status), how);
    }
    EXPECT_TRUE(modes_restored());
    const std::string out = drain_master();
    EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos);
    EXPECT_NE(out.find("\x1b[0m\x1b[?25h\x1b[?1049l"), std::string::npos);
    // Keeps a round that failed to restore from spoiling the next one's comparison.
    tcsetattr(slave_, TCSANOW, &cooked_);
  }
}

}  // namespace
}  // namespace pc::host
