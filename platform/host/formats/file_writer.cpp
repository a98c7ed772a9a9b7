// Files on the disk: stdio, with the system's reason in the message when a
// write fails; the output checks through the file system.
#include "platform/host/formats/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace pc::host {
namespace {

namespace fs = std::filesystem;

std::string normalised(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) return path;
  const fs::path canonical = fs::weakly_canonical(absolute, ec);
  return ec ? absolute.lexically_normal().string() : canonical.string();
}

bool is_character_device(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

std::string failed(const std::string& path, int error_number) {
  return "cannot write " + path + ": " + std::strerror(error_number);
}

}  // namespace

bool write_file(const std::string& path, const void* data, std::size_t size, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(data, 1, size, file) == size;
  const int saved_errno = errno;
  if (std::fclose(file) != 0 || !written) {
    error = "cannot write " + path + ": " + std::strerror(written ? errno : saved_errno);
    return false;
  }
  return true;
}

bool check_writable(const std::string& path, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      error = failed(path, EISDIR);
      return false;
    }
    // A pipe without a reader would block an open for writing: its mode says enough.
    if (S_ISFIFO(st.st_mode)) {
      if (::access(path.c_str(), W_OK) == 0) return true;
      error = failed(path, errno);
      return false;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      error = failed(path, errno);
      return false;
    }
    ::close(fd);
    return true;
  }
  if (errno != ENOENT) {
    error = failed(path, errno);
    return false;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    // Made meanwhile, or a symbolic link to nowhere: the write will tell.
    if (errno == EEXIST) return true;
    error = failed(path, errno);
    return false;
  }
  ::close(fd);
  ::unlink(path.c_str());
  return true;
}

std::string output_identity(const std::string& path) {
  return is_character_device(path) ? std::string() : normalised(path);
}

}  // namespace pc::host
