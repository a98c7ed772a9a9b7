/*
 * Scans a folder for the highest number in use, then claims the next one by creating an empty file
 * under it, and hands the claim to the PNG writer. A TakenName owns that empty file through its
 * path, device and inode; an empty path means that nothing is held. The scan only picks where to
 * start: the exclusive create decides who gets a name.
 */
#include "platform/host/window/screenshots.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <utility>

#include "platform/host/formats/left_behind.h"

#include "platform/host/formats/png_writer.h"

namespace pc::host {
namespace {

// Names stepped over before giving up: others taking them that fast is a
// folder filling with something else.
constexpr unsigned long kMaxSteps = 10000;

// The number of "<program>-NNNN<ending>", or 0 for any other name.
unsigned long number_of(const std::string& name, std::string_view program,
                        std::string_view ending) {
  const std::string prefix = std::string(program) + "-";
  // Leaves at least one character for the number, and keeps prefix and ending from overlapping in
  // a short name.
  if (name.size() <= prefix.size() + ending.size()) return 0;
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  if (name.compare(name.size() - ending.size(), ending.size(), ending) != 0) return 0;
  const std::string digits =
      name.substr(prefix.size(), name.size() - prefix.size() - ending.size());
  unsigned long n = 0;
  for (const char c : digits) {
    // Checked before the multiplication, so n stays below 1000000010 and fits a 32-bit unsigned
    // long.
    if (c < '0' || c > '9' || n > 100000000) return 0;
    n = n * 10 + static_cast<unsigned long>(c - '0');
  }
  return n;
}

std::string numbered_name(const std::string& folder, std::string_view program, unsigned long n,
                          std::string_view ending) {
  char number[24];
  // Four digits are a minimum: 7 gives "0007", 12345 gives "12345".
  std::snprintf(number, sizeof number, "%04lu", n);
  const std::string name = std::string(program) + "-" + number + std::string(ending);
  return folder.empty() ? name : (std::filesystem::path(folder) / name).string();
}

unsigned long highest_number(const std::string& folder, std::string_view program,
                             std::string_view ending) {
  namespace fs = std::filesystem;
  // Gaps are not filled: with 0001 and 0005 present the result is 5. A folder that cannot be read
  // gives 0, so numbering starts at 1.
  unsigned long highest = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const unsigned long n = number_of(it->path().filename().string(), program, ending);
    if (n > highest) highest = n;
  }
  return highest;
}

}  // namespace

std::string next_screenshot_name(const std::string& folder, std::string_view program,
                                 std::string_view ending) {
  return numbered_name(folder, program, highest_number(folder, program, ending) + 1, ending);
}

TakenName& TakenName::operator=(TakenName&& other) noexcept {
  if (this != &other) {
    release();
    // The emptied path makes the other object's release() do nothing, so the file has one owner.
    path_ = std::exchange(other.path_, {});
    dev_ = other.dev_;
    ino_ = other.ino_;
    left_behind_slot_ = std::exchange(other.left_behind_slot_, -1);
  }
  return *this;
}

bool TakenName::take(const std::string& path, std::string& error) {
  release();
  // O_EXCL: made by this call or not at all, and never through a link.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    // Kept aside because building the message may change errno, which take_numbered_name() tests.
    const int why = errno;
    error = "cannot write " + path + ": " + std::strerror(why);
    errno = why;
    return false;
  }
  struct stat st {};
  ::fstat(fd, &st);
  ::close(fd);
  path_ = path;
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  left_behind_slot_ = note_left_behind(path_, dev_, ino_);
  return true;
}

void TakenName::release() {
  if (path_.empty()) return;
  forget_left_behind(left_behind_slot_);
  left_behind_slot_ = -1;
  // Still the empty file made by take(): nothing was written under the name.
  struct stat st {};
  // Device and inode tell whether the name still leads to the file made here; an output that
  // replaced it has another inode and stays. lstat looks at a link itself, not at its target.
  if (::lstat(path_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_ && st.st_size == 0)
    ::unlink(path_.c_str());
  path_.clear();
}

bool take_numbered_name(TakenName& name, const std::string& folder, std::string_view program,
                        std::string_view ending, std::string& error) {
  const unsigned long first = highest_number(folder, program, ending) + 1;
  for (unsigned long n = first; n < first + kMaxSteps; ++n) {
    if (name.take(numbered_name(folder, program, n, ending), error)) return true;
    // Only a name already in use is worth another number; a failure such as a folder without write
    // permission ends the search at once.
    if (errno != EEXIST) return false;
  }
  return false;
}

std::string shown_path(const std::string& name) {
  std::error_code ec;
  const auto where = std::filesystem::absolute(name, ec);
  return ec ? name : where.string();
}

void write_screenshot(const Picture& picture, std::string_view program) {
  if (picture.pixels.empty()) return;
  TakenName name;
  std::string error;
  // On failure the empty file goes when `name` leaves scope.
  if (take_numbered_name(name, "", program, ".png", error) &&
      write_png(name.path(), picture, error))
    std::cerr << program << ": screenshot written to " << shown_path(name.path()) << '\n';
  else
    std::cerr << program << ": screenshot not written: " << error << '\n';
}

}  // namespace pc::host
