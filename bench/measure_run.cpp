// measure_run: runs one command and reports how it ended, its wall time and
// its peak memory, with a time limit.
//
//   measure_run [--timeout=SECONDS] [--log=FILE] -- COMMAND [ARGS...]
//
// Prints one line on standard output:
//   status=exit:N | status=signal:N | status=timeout   wall_ms=F   max_rss_kb=N
// The child's standard output and error go to FILE (default /dev/null); its
// standard input is /dev/null. A child still running at the limit is killed
// (with its process group) and reported as a timeout. The exit status of
// measure_run itself is 0 when it could run the command, 2 on a usage error.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

int usage(const char* why) {
  std::fprintf(stderr,
               "measure_run: %s\n"
               "usage: measure_run [--timeout=SECONDS] [--log=FILE] -- COMMAND [ARGS...]\n",
               why);
  return 2;
}

// Waits for the child up to `deadline`; true when it ended (status and usage set).
bool wait_child(pid_t pid, Clock::time_point deadline, int& status, rusage& usage) {
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  for (;;) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      if (pidfd >= 0) close(pidfd);
      return false;
    }
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  if (pidfd >= 0) close(pidfd);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  double timeout_s = 0;  // none
  std::string log = "/dev/null";
  int first = 1;
  for (; first < argc; ++first) {
    const std::string_view arg = argv[first];
    if (arg == "--") {
      ++first;
      break;
    }
    if (arg.starts_with("--timeout=")) {
      char* end = nullptr;
      timeout_s = std::strtod(argv[first] + 10, &end);
      if (*end != '\0' || timeout_s < 0) return usage("bad --timeout");
    } else if (arg.starts_with("--log=")) {
      log = std::string(arg.substr(6));
    } else {
      return usage("unknown option");
    }
  }
  if (first >= argc) return usage("no command");

  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("measure_run: fork");
    return 1;
  }
  if (pid == 0) {
    setpgid(0, 0);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (in < 0 || out < 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    execvp(argv[first], argv + first);
    std::fprintf(stderr, "measure_run: cannot run %s: %s\n", argv[first], std::strerror(errno));
    _exit(127);
  }

  const auto deadline = timeout_s > 0 ? start + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(timeout_s))
                                      : Clock::time_point::max();
  int status = 0;
  rusage usage{};
  bool timed_out = false;
  if (!wait_child(pid, deadline, status, usage)) {
    timed_out = true;
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
  }
  const double wall_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();

  std::string how;
  if (timed_out)
    how = "timeout";
  else if (WIFEXITED(status))
    how = "exit:" + std::to_string(WEXITSTATUS(status));
  else if (WIFSIGNALED(status))
    how = "signal:" + std::to_string(WTERMSIG(status));
  else
    how = "unknown";
  std::printf("status=%s wall_ms=%.3f max_rss_kb=%ld\n", how.c_str(), wall_ms, usage.ru_maxrss);
  return 0;
}
