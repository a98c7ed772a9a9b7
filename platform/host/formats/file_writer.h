// Bytes as a file, for the shots, the WAV file and the tools.
#pragma once

#include <cstddef>
#include <string>

namespace pc::host {

// Writes `size` bytes to the file at `path`, whole or not at all
// (output_file.h); false (with `error` saying why) when the file cannot be
// written, an earlier file of the name then kept as it was.
bool write_file(const std::string& path, const void* data, std::size_t size, std::string& error);

}  // namespace pc::host
