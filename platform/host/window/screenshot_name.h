// Names for the screenshots taken with F12 and the recordings made with
// Shift+F12: "<program>-0001.png" (or ".mp4") and on, in a folder, one past
// the highest number of that ending already there, so that no earlier file
// is overwritten.
#pragma once

#include <string>
#include <string_view>

namespace pc::host {

std::string next_screenshot_name(const std::string& folder, std::string_view program,
                                 std::string_view ending = ".png");

}  // namespace pc::host
