// The scrolling viewer: a crunched picture taller than the screen, moved one
// row per Up or Down between fixed limits and redrawn after every key; Esc
// clears the screen and hands back to the menu.
#pragma once

#include <cstdint>

namespace infoview {

// The screen row on which the picture's first row is drawn: 1 on entry, down
// to the viewer's lowest value.
extern std::int16_t TopLine;

// The lowest TopLine of each viewer: constants of the viewers, not worked out
// from the pictures' row counts.
inline constexpr std::int16_t kNewsletterLowest = -55;
inline constexpr std::int16_t kMemberLowest = -49;
inline constexpr std::int16_t kBoardLowest = -9;

// Returns on Esc (or an extended key with scan code 27) with the screen
// cleared, LastKey 27 and ReturnToMenu 1.
void ViewScreen(const std::uint8_t* screen, std::uint16_t length, std::int16_t lowest);

}  // namespace infoview
