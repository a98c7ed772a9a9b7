// stdio, with the system's reason in the message when a write fails.
#include "platform/host/formats/file_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pc::host {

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

}  // namespace pc::host
