// The screenshots taken with F12, and the names of the recordings made with
// Shift+F12: "<program>-0001.png" (or ".mp4") and on, in a folder, one past
// the highest number of that ending already there. Each name is taken
// exclusively (made empty with O_EXCL), stepping on to the next number while
// one exists, so that two windows in one folder never write one file and no
// earlier file is overwritten.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/display.h"

namespace pc::host {

std::string next_screenshot_name(const std::string& folder, std::string_view program,
                                 std::string_view ending = ".png");

// A name taken for a file about to be written: an empty file made
// exclusively. Its output (an OutputFile, formats/output_file.h) then
// replaces it whole. Until then it is removed when the name is let go (or
// the file's writing failed), and at a signal that ends the process
// (formats/left_behind.h).
class TakenName {
 public:
  TakenName() = default;
  ~TakenName() { release(); }
  TakenName(TakenName&& other) noexcept { *this = std::move(other); }
  TakenName& operator=(TakenName&& other) noexcept;

  // False, with errno EEXIST when the name exists, else with `error`.
  bool take(const std::string& path, std::string& error);
  const std::string& path() const { return path_; }

  // Lets the name go: its empty file is removed, unless it was written.
  void release();

 private:
  std::string path_;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  int left_behind_slot_ = -1;
};

// Takes the next free "<program>-NNNN<ending>" in `folder` into `name`: the
// number next_screenshot_name() gives, or the next ones while a name exists.
// False (with `error` saying why) when no name can be made.
bool take_numbered_name(TakenName& name, const std::string& folder, std::string_view program,
                        std::string_view ending, std::string& error);

// `name` as a whole path, for the user to find the file by.
std::string shown_path(const std::string& name);

// Writes `picture` as the next PNG in the current folder, and says where on
// standard error (or why not); nothing while no picture has been shown.
void write_screenshot(const Picture& picture, std::string_view program);

}  // namespace pc::host
