/*
 * Asks tmux about a pane by running it as a child process and reading one line of answers from a
 * pipe under a deadline. The line is split at "|" into the fields of a TmuxPane, whose top is then
 * corrected for a status line above. The version text is kept as it came; tmux_at_least picks the
 * numbers out of it when asked. Wrapping a sequence is separate and only appends to the caller's
 * string.
 */
#include "platform/host/terminal/tmux_pane.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <vector>

extern char** environ;

namespace pc::host {
namespace {

// Runs `argv` with no input and its errors dropped; its standard output,
// or nullopt when it cannot run, fails or takes longer than `limit`.
std::optional<std::string> output_of(const std::vector<const char*>& argv,
                                     std::chrono::milliseconds limit) {
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the child except the copy made on its standard
  // output.
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr,
                                     const_cast<char* const*>(argv.data()), environ);
  // The parent's own write end must be closed before reading, or read() would never report the end
  // of the output.
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned != 0) {
    ::close(fds[0]);
    return std::nullopt;
  }
  std::string out;
  const auto until = std::chrono::steady_clock::now() + limit;
  bool done = false;
  while (!done) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    // A timeout and an interrupted poll both go back to the deadline check, so signals cannot
    // stretch the limit.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[512];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n > 0)
      out.append(buf, static_cast<std::size_t>(n));
    else if (n == 0 || errno != EINTR)
      done = true;
  }
  ::close(fds[0]);
  // Only a child that overran is killed; waitpid then reaps it either way, leaving no zombie.
  if (!done) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!done || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

}  // namespace

std::optional<TmuxPane> ask_tmux_pane(std::string& why) {
  const char* pane = std::getenv("TMUX_PANE");
  if (std::getenv("TMUX") == nullptr || pane == nullptr) {
    why = "TMUX_PANE is not set";
    return std::nullopt;
  }
  const std::optional<std::string> said = output_of(
      {"tmux", "display-message", "-p", "-t", pane,
       "#{version}|#{allow-passthrough}|#{pane_top}|#{pane_left}|#{status}|#{status-position}",
       nullptr},
      std::chrono::seconds(1));
  if (!said) {
    why = "tmux did not say where the pane is";
    return std::nullopt;
  }
  std::vector<std::string> field;
  std::istringstream in(*said);
  for (std::string f; std::getline(in, f, '|');) field.push_back(f);
  // The newline after the last field keeps the count at six even when that field is empty.
  if (field.size() != 6) {
    why = "tmux did not say where the pane is";
    return std::nullopt;
  }
  if (!field[5].empty() && field[5].back() == '\n') field[5].pop_back();
  TmuxPane p;
  p.version = field[0];
  p.passthrough = field[1] == "1" || field[1] == "on";
  p.top = std::atoi(field[2].c_str());
  p.left = std::atoi(field[3].c_str());
  // The status line above the windows moves them down.
  const int status_lines = field[4] == "on" ? 1 : std::atoi(field[4].c_str());
  // With pane_top 5 and status "2" at the top, the result is 7; "off" reads as 0 and moves
  // nothing.
  if (field[5] == "top") p.top += status_lines;
  return p;
}

bool tmux_at_least(std::string_view version, int major, int minor) {
  const std::size_t digit = version.find_first_of("0123456789");
  if (digit == std::string_view::npos) return false;
  const std::string v(version.substr(digit));
  char* end = nullptr;
  const long got_major = std::strtol(v.c_str(), &end, 10);
  // For "next-3.4" parsing starts at "3.4"; for "3.3a" the minor stops at the letter, giving 3.
  // Without a dot the minor is 0.
  const long got_minor = *end == '.' ? std::strtol(end + 1, nullptr, 10) : 0;
  return got_major > major || (got_major == major && got_minor >= minor);
}

void append_passthrough(std::string_view sequence, std::string& out) {
  out += "\x1bPtmux;";
  for (const char c : sequence) {
    if (c == '\x1b') out += '\x1b';
    out += c;
  }
  out += "\x1b\\";
}

}  // namespace pc::host
