// Names for the screenshots taken with F12: "<program>-0001.png" and on, in a
// folder, one past the highest number already there, so that no earlier
// screenshot is overwritten.
#pragma once

#include <string>
#include <string_view>

namespace pc::host {

std::string next_screenshot_name(const std::string& folder, std::string_view program);

}  // namespace pc::host
