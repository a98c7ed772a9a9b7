#include "platform/host/launch/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/formats/output_file.h"
#include "platform/host/options/quoted.h"

namespace pc::host {
namespace {

// What an output writes into: an existing file by its device and inode (so
// that hard links and symbolic links to it are one), a file not there yet by
// the name it will be made under (output_target(): through links, also ones
// to a file not there yet).
struct Destination {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  bool character_device = false;  // /dev/null takes any number of outputs
  std::string target;

  bool same_as(const Destination& other) const {
    if (exists != other.exists) return false;
    if (exists) return dev == other.dev && ino == other.ino && !character_device;
    return target == other.target;
  }
};

Destination destination_of(const std::string& path) {
  Destination d;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    d.exists = true;
    d.dev = st.st_dev;
    d.ino = st.st_ino;
    d.character_device = S_ISCHR(st.st_mode);
  } else {
    d.target = output_target(path);
  }
  return d;
}

std::string failed(const std::string& path, const std::string& why) {
  return "cannot write " + shortened(path, kPathQuoteLimit) + ": " + why;
}
std::string failed(const std::string& path, int error_number) {
  return failed(path, std::strerror(error_number));
}

}  // namespace

std::vector<std::string> output_files(const LaunchOptions& options) {
  std::vector<std::string> files;
  for (const OutputOption& output : output_table()) output.files(options, files);
  return files;
}

std::string duplicate_outputs(const LaunchOptions& options) {
  const std::vector<std::string> files = output_files(options);
  std::vector<Destination> destinations;
  for (const std::string& file : files) destinations.push_back(destination_of(file));
  for (std::size_t i = 0; i < files.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (destinations[i].same_as(destinations[j]))
        return "two outputs write the same file: " + quoted(files[j], kPathQuoteLimit) + " and " +
               quoted(files[i], kPathQuoteLimit);
  return {};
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

}  // namespace pc::host
