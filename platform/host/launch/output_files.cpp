#include "platform/host/launch/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

std::vector<std::string> output_files(const LaunchOptions& options) {
  std::vector<std::string> files;
  for (const OutputOption& output : output_table()) output.files(options, files);
  return files;
}

std::string duplicate_outputs(const LaunchOptions& options) {
  const std::vector<std::string> files = output_files(options);
  std::vector<std::string> normal;
  for (const std::string& file : files) normal.push_back(normalised(file));
  for (std::size_t i = 0; i < files.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (normal[i] == normal[j] && !is_character_device(files[i]))
        return "two outputs write the same file: '" + files[j] + "' and '" + files[i] + "'";
  return {};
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

}  // namespace pc::host
