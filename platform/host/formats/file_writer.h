// Bytes as a file, for the shots, the WAV file and the tools; and the checks
// that the launcher makes of the output files before a run. On the disk these
// are files (file_writer.cpp), written whole or not at all (output_file.h);
// in the web build, the page's files by name (web/page_files.cpp).
#pragma once

#include <cstddef>
#include <string>

namespace pc::host {

// Writes `size` bytes to the file at `path`, whole or not at all; false
// (with `error` saying why) when the file cannot be written, an earlier file
// of the name then kept as it was.
bool write_file(const std::string& path, const void* data, std::size_t size, std::string& error);

// Whether `path` can be written: an existing file is opened for writing (and
// left as it is), a new one is created and removed again where it will be
// made, so nothing is left behind when the run does not get as far as
// writing it. A pipe is opened without blocking: one with no reader fails
// ("it is a pipe with no reader"), one with a reader is held open for its
// output (OutputFile::hold_pipe). False, with "cannot write PATH: the
// system's reason", when it cannot.
bool check_writable(const std::string& path, std::string& error);

// What tells the file `path` names from every other: two outputs with the
// same identity write into one file. On the disk an existing file is known
// by its device and inode (a hard link, a symbolic link and the file are
// one), a new one by the name it will be made under, through symbolic links
// (also ones to a file not there yet). Empty for a file that several outputs
// may share (a character device such as /dev/null).
std::string output_identity(const std::string& path);

}  // namespace pc::host
