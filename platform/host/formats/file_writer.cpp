// Files on the disk: bytes through an OutputFile (the file whole, or the
// earlier one kept), and the output checks through the file system.
#include "platform/host/formats/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/formats/output_file.h"
#include "platform/host/formats/quoted.h"

namespace pc::host {
namespace {

std::string failed(const std::string& path, const std::string& why) {
  return "cannot write " + shortened(path, kPathQuoteLimit) + ": " + why;
}
std::string failed(const std::string& path, int error_number) {
  return failed(path, std::strerror(error_number));
}

}  // namespace

bool write_file(const std::string& path, const void* data, std::size_t size, std::string& error) {
  OutputFile file;
  if (!file.open(path, error)) return false;
  file.write(data, size);
  return file.commit(error);
}

bool check_writable(const std::string& path, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      error = failed(path, EISDIR);
      return false;
    }
    if (S_ISFIFO(st.st_mode)) {
      // Without blocking: with no reader the open fails (ENXIO) instead of
      // waiting for one. With a reader, the descriptor is kept for the
      // output, so that the reader does not see the end meanwhile.
      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
      if (fd < 0) {
        error = errno == ENXIO ? failed(path, "it is a pipe with no reader") : failed(path, errno);
        return false;
      }
      OutputFile::hold_pipe(fd);
      return true;
    }
    // Opened to see that it may be written, and left as it is: it is
    // replaced only once its output is whole.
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
  // Made and removed again where the file will be made, through a link to
  // a file not there yet too.
  const std::string target = output_target(path);
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    // Made meanwhile: the write will tell.
    if (errno == EEXIST) return true;
    error = failed(path, errno);
    return false;
  }
  ::close(fd);
  ::unlink(target.c_str());
  return true;
}

std::string output_identity(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "new " + output_target(path);
  if (S_ISCHR(st.st_mode)) return {};
  return "file " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

}  // namespace pc::host
