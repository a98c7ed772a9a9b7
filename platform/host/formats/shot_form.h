// What a shot file holds, by the ending of its name: .png the picture, .txt
// the text, .cells the text page's bytes, .bin and .xb the text page as the
// art scene's binary text and XBin. The option parser checks a shot's name
// against these endings; the shot writer picks the form by them.
#pragma once

#include <optional>
#include <string_view>

#include "platform/host/formats/file_endings.h"

namespace pc::host {

// In the order of kShotEndings.
enum class ShotForm { kPng, kText, kCells, kBinaryText, kXBin };
inline constexpr std::string_view kShotEndings[] = {".png", ".txt", ".cells", ".bin", ".xb"};

// The form of a shot named `file`; nullopt for any other name.
inline std::optional<ShotForm> shot_form(std::string_view file) {
  const std::optional<std::size_t> ending = ending_of(file, kShotEndings);
  if (!ending) return std::nullopt;
  return static_cast<ShotForm>(*ending);
}

inline std::string_view shot_ending(ShotForm form) {
  return kShotEndings[static_cast<std::size_t>(form)];
}

}  // namespace pc::host
