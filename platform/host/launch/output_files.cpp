/*
 * Gathers the output paths by letting each row of the output table append its own, then looks for
 * two that share an identity.
 */
#include "platform/host/launch/output_files.h"

#include "platform/host/formats/file_writer.h"
#include "platform/host/formats/quoted.h"

namespace pc::host {

std::vector<std::string> output_files(const LaunchOptions& options) {
  std::vector<std::string> files;
  for (const OptionRow* output : output_table()) output->files(options, files);
  return files;
}

std::string duplicate_outputs(const LaunchOptions& options) {
  const std::vector<std::string> files = output_files(options);
  std::vector<std::string> identity;
  for (const std::string& file : files) identity.push_back(output_identity(file));
  // Each file is compared with those before it: for a, b, a the match is i = 2, j = 0, and the
  // earlier file is named first.
  for (std::size_t i = 0; i < files.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (!identity[i].empty() && identity[i] == identity[j])
        return "two outputs write the same file: " + quoted(files[j], kPathQuoteLimit) + " and " +
               quoted(files[i], kPathQuoteLimit);
  return {};
}

}  // namespace pc::host
