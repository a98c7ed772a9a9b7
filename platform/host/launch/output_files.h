// The files a run will write (shots, trace, audio, recording), checked
// before the program starts, so that a typing error in a path costs a
// message, not a whole run watched for nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/host/options/options.h"

namespace pc::host {

// Every output file the options name: by the output table's rows, in the
// order given.
std::vector<std::string> output_files(const LaunchOptions& options);

// Two outputs that would write into one file: a message naming both; empty
// when there are none. Existing files are compared by device and inode (a
// hard link, a symbolic link and the file are one), new ones by the name
// they will be made under, in their folder made canonical, through symbolic
// links (also ones to a file not there yet). A character device (/dev/null)
// may take several.
std::string duplicate_outputs(const LaunchOptions& options);

// Whether `path` can be written: an existing file is opened for writing (and
// left as it is), a new one is created and removed again where it will be
// made, so nothing is left behind when the run does not get as far as
// writing it. A pipe is opened without blocking: one with no reader fails
// ("it is a pipe with no reader"), one with a reader is held open for its
// output (OutputFile::hold_pipe). False, with "cannot write PATH: the
// system's reason", when it cannot.
bool check_writable(const std::string& path, std::string& error);

}  // namespace pc::host
