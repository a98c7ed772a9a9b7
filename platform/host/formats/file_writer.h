// Bytes as a file, for the shots, the WAV file and the tools.
#pragma once

#include <cstddef>
#include <string>

namespace pc::host {

// Writes `size` bytes to the file at `path`; false (with `error` saying why)
// when the file cannot be written.
bool write_file(const std::string& path, const void* data, std::size_t size, std::string& error);

}  // namespace pc::host
