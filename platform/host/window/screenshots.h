// The screenshots taken with F12, and the names of the recordings made with
// Shift+F12: "<program>-0001.png" (or ".mp4") and on, in a folder, one past
// the highest number of that ending already there, so that no earlier file
// is overwritten.
#pragma once

#include <string>
#include <string_view>

#include "platform/display.h"

namespace pc::host {

std::string next_screenshot_name(const std::string& folder, std::string_view program,
                                 std::string_view ending = ".png");

// `name` as a whole path, for the user to find the file by.
std::string shown_path(const std::string& name);

// Writes `picture` as the next PNG in the current folder, and says where on
// standard error (or why not); nothing while no picture has been shown.
void write_screenshot(const Picture& picture, std::string_view program);

}  // namespace pc::host
