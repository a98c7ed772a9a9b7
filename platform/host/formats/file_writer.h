// Bytes as a file, for the shots, the WAV file and the tools; and the checks
// that the launcher makes of the output files before a run. On the disk these
// are files (file_writer.cpp); in the web build, the page's files by name
// (web/page_files.cpp).
#pragma once

#include <cstddef>
#include <string>

namespace pc::host {

// Writes `size` bytes to the file at `path`; false (with `error` saying why)
// when the file cannot be written.
bool write_file(const std::string& path, const void* data, std::size_t size, std::string& error);

// Whether `path` can be written: an existing file is opened for writing (and
// left as it is), a new one is created and removed again, so nothing is left
// behind when the run does not get as far as writing it. False, with
// "cannot write PATH: the reason", when it cannot.
bool check_writable(const std::string& path, std::string& error);

// What tells the file `path` names from every other: two outputs with the
// same identity write the same file (on the disk the absolute path with its
// symbolic links resolved). Empty for a file that several outputs may share
// (a character device such as /dev/null).
std::string output_identity(const std::string& path);

}  // namespace pc::host
