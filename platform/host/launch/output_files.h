// The files a run will write (shots, trace, audio, recording), checked
// before the program starts, so that a typing error in a path costs a
// message, not a whole run watched for nothing. Each file's own check is
// check_writable (formats/file_writer.h).
#pragma once

#include <string>
#include <vector>

#include "platform/host/options/options.h"

namespace pc::host {

// Every output file the options name: by the output table's rows, in the
// order given.
std::vector<std::string> output_files(const LaunchOptions& options);

// Two outputs that would write into one file (output_identity: on the disk
// by device and inode, or by the name a new file will be made under): a
// message naming both; empty when there are none. A character device
// (/dev/null) may take several.
std::string duplicate_outputs(const LaunchOptions& options);

}  // namespace pc::host
