// The endings of file names that pick a file's form (a shot's .png or .txt, a
// recording's .mp4), as the forms' lists hold them: which one a name has, and
// the list as a message names it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pc::host {

// The index in `endings` of the one `file` ends with; nullopt for none.
inline std::optional<std::size_t> ending_of(std::string_view file,
                                            std::span<const std::string_view> endings) {
  for (std::size_t i = 0; i < endings.size(); ++i)
    if (file.ends_with(endings[i])) return i;
  return std::nullopt;
}

// ".png, .txt or .xb": for "the name must end in ...".
inline std::string endings_text(std::span<const std::string_view> endings) {
  std::string text;
  for (std::size_t i = 0; i < endings.size(); ++i) {
    if (i > 0) text += i + 1 == endings.size() ? " or " : ", ";
    text += endings[i];
  }
  return text;
}

}  // namespace pc::host
