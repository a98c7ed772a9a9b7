#include "platform/host/window/screenshots.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "platform/host/formats/png_writer.h"

namespace pc::host {
namespace {

// The number of "<program>-NNNN<ending>", or 0 for any other name.
unsigned long number_of(const std::string& name, std::string_view program,
                        std::string_view ending) {
  const std::string prefix = std::string(program) + "-";
  if (name.size() <= prefix.size() + ending.size()) return 0;
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  if (name.compare(name.size() - ending.size(), ending.size(), ending) != 0) return 0;
  const std::string digits =
      name.substr(prefix.size(), name.size() - prefix.size() - ending.size());
  unsigned long n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9' || n > 100000000) return 0;
    n = n * 10 + static_cast<unsigned long>(c - '0');
  }
  return n;
}

}  // namespace

std::string next_screenshot_name(const std::string& folder, std::string_view program,
                                 std::string_view ending) {
  namespace fs = std::filesystem;
  unsigned long highest = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const unsigned long n = number_of(it->path().filename().string(), program, ending);
    if (n > highest) highest = n;
  }
  char number[24];
  std::snprintf(number, sizeof number, "%04lu", highest + 1);
  const std::string name = std::string(program) + "-" + number + std::string(ending);
  return folder.empty() ? name : (fs::path(folder) / name).string();
}

std::string shown_path(const std::string& name) {
  std::error_code ec;
  const auto where = std::filesystem::absolute(name, ec);
  return ec ? name : where.string();
}

void write_screenshot(const Picture& picture, std::string_view program) {
  if (picture.pixels.empty()) return;
  const std::string name = next_screenshot_name("", program);
  std::string error;
  if (write_png(name, picture, error))
    std::cerr << program << ": screenshot written to " << shown_path(name) << '\n';
  else
    std::cerr << program << ": screenshot not written: " << error << '\n';
}

}  // namespace pc::host
