// Bytes through an OutputFile: the file whole, or the earlier one kept.
#include "platform/host/formats/file_writer.h"

#include "platform/host/formats/output_file.h"

namespace pc::host {

bool write_file(const std::string& path, const void* data, std::size_t size, std::string& error) {
  OutputFile file;
  if (!file.open(path, error)) return false;
  file.write(data, size);
  return file.commit(error);
}

}  // namespace pc::host
