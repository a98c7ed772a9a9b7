// Files whole or not at all: a temporary beside the file renamed into its
// place, pipes and devices written as they are, without ever blocking on a
// pipe's open.
#include "platform/host/formats/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/host/formats/left_behind.h"

namespace pc::host {
namespace {

namespace fs = std::filesystem;

// Links followed by hand before giving up, as the system does (ELOOP).
constexpr int kMaxLinks = 40;
// A temporary's name keeps this much of the file's name, so that it stays
// within the system's limit of a name.
constexpr std::size_t kKeptName = 200;

std::string real_path(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string out(real);
  std::free(real);
  return out;
}

std::string read_link(const std::string& path) {
  std::vector<char> buf(PATH_MAX);
  const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return {};
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

std::mutex g_pipes_mutex;
std::vector<int> g_held_pipes;

// The held descriptor of the pipe `st` describes, taken out of the list; -1
// when none is held.
int take_held_pipe(const struct stat& st) {
  std::lock_guard<std::mutex> lock(g_pipes_mutex);
  for (auto it = g_held_pipes.begin(); it != g_held_pipes.end(); ++it) {
    struct stat held {};
    if (::fstat(*it, &held) == 0 && held.st_dev == st.st_dev && held.st_ino == st.st_ino) {
      const int fd = *it;
      g_held_pipes.erase(it);
      return fd;
    }
  }
  return -1;
}

bool clear_non_blocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

std::string output_target(const std::string& path) {
  if (path.empty()) return path;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    // There already: the system resolves it (a pipe behind /dev/stdout has
    // no path, and is compared by its inode instead).
    const std::string real = real_path(path);
    return real.empty() ? path : real;
  }
  // Not there, or a link to a file not there: the name the file would be
  // made under.
  std::string p = path;
  for (int links = 0; links < kMaxLinks; ++links) {
    struct stat lst {};
    if (::lstat(p.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode)) break;
    const std::string to = read_link(p);
    if (to.empty()) break;
    const fs::path parent = fs::path(p).parent_path();
    p = to[0] == '/' || parent.empty() ? to : (parent / to).string();
  }
  const fs::path name = fs::path(p).filename();
  const fs::path folder = fs::path(p).parent_path();
  std::string real_folder = real_path(folder.empty() ? "." : folder.string());
  if (real_folder.empty()) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(folder, ec);
    if (ec) return path;
    real_folder = absolute.lexically_normal().string();
  }
  return (fs::path(real_folder) / name).string();
}

OutputFile::~OutputFile() { discard(); }

std::string OutputFile::failure(int error_number) const {
  return "cannot write " + path_ + ": " + std::strerror(error_number);
}

void OutputFile::hold_pipe(int fd) {
  std::lock_guard<std::mutex> lock(g_pipes_mutex);
  g_held_pipes.push_back(fd);
}

bool OutputFile::open(const std::string& path, std::string& error, Mode mode) {
  discard();
  path_ = path;
  target_ = output_target(path);
  failed_errno_ = 0;
  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    error = failure(EISDIR);
    return false;
  }
  if ((exists && !S_ISREG(st.st_mode)) || mode == Mode::kInPlace)
    return open_in_place(exists && S_ISFIFO(st.st_mode), error);
  // A file made read-only is not replaced, as it would not be written.
  if (exists && ::access(target_.c_str(), W_OK) != 0) {
    error = failure(errno);
    return false;
  }
  static std::atomic<unsigned> counter{0};
  const fs::path target(target_);
  const std::string name = target.filename().string().substr(0, kKeptName);
  for (int tries = 0; tries < 100; ++tries) {
    const std::string temporary =
        (target.parent_path() /
         ("." + name + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp"))
            .string();
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      temporary_ = temporary;
      left_behind_slot_ = note_left_behind(temporary_, path_, exists);
      // The umask decides a new file's permissions; a replaced one keeps its own.
      if (exists) ::fchmod(fd_, st.st_mode & 0777);
      return true;
    }
    if (errno == EEXIST) continue;
    // The folder takes no new file, but the file itself may be written.
    if ((errno == EACCES || errno == EPERM) && exists) return open_in_place(false, error);
    error = failure(errno);
    return false;
  }
  error = failure(EEXIST);
  return false;
}

bool OutputFile::open_in_place(bool is_pipe, std::string& error) {
  if (is_pipe) {
    struct stat st {};
    int fd = ::stat(path_.c_str(), &st) == 0 ? take_held_pipe(st) : -1;
    if (fd < 0) {
      // Without blocking: a pipe with no reader fails at once (ENXIO).
      fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
      if (fd < 0) {
        error = errno == ENXIO ? "cannot write " + path_ + ": it is a pipe with no reader"
                               : failure(errno);
        return false;
      }
    }
    if (!clear_non_blocking(fd)) {
      error = failure(errno);
      ::close(fd);
      return false;
    }
    fd_ = fd;
    return true;
  }
  // By the name as given: /dev/stdout and its like resolve to no path.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    error = failure(errno);
    return false;
  }
  fd_ = fd;
  return true;
}

bool OutputFile::write(const void* data, std::size_t size) {
  if (fd_ < 0 || failed_errno_ != 0) return false;
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      failed_errno_ = errno;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void OutputFile::fail(int error_number) {
  if (failed_errno_ == 0) failed_errno_ = error_number != 0 ? error_number : EIO;
}

bool OutputFile::commit(std::string& error) {
  if (fd_ < 0) {
    error = failure(failed_errno_ != 0 ? failed_errno_ : EBADF);
    return false;
  }
  if (::close(fd_) != 0) fail(errno);
  fd_ = -1;
  if (failed_errno_ == 0 && !temporary_.empty() &&
      ::rename(temporary_.c_str(), target_.c_str()) != 0)
    fail(errno);
  if (failed_errno_ != 0) {
    error = failure(failed_errno_);
    discard();
    return false;
  }
  // Renamed: nothing is left at the temporary's name to remove.
  forget_left_behind(left_behind_slot_);
  left_behind_slot_ = -1;
  temporary_.clear();
  return true;
}

void OutputFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  forget_left_behind(left_behind_slot_);
  left_behind_slot_ = -1;
  temporary_.clear();
}

}  // namespace pc::host
