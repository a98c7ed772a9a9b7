// The four crunched pictures of infoview, one after another in one constant
// array: the board list, the newsletter, the title screen, the member roster.
// Their bytes are generated from the sources in infoview/art/.
#pragma once

#include <cstdint>

namespace infoview {

inline constexpr std::uint16_t kBoardScreenSize = 2031;
inline constexpr std::uint16_t kNewsletterScreenSize = 4428;
inline constexpr std::uint16_t kTitleScreenSize = 1459;
inline constexpr std::uint16_t kMemberScreenSize = 1683;
inline constexpr std::uint32_t kScreenDataSize =
    kBoardScreenSize + kNewsletterScreenSize + kTitleScreenSize + kMemberScreenSize;

extern const std::uint8_t ScreenData[kScreenDataSize];

inline constexpr const std::uint8_t* BoardScreen = ScreenData;
inline constexpr const std::uint8_t* NewsletterScreen = BoardScreen + kBoardScreenSize;
inline constexpr const std::uint8_t* TitleScreen = NewsletterScreen + kNewsletterScreenSize;
inline constexpr const std::uint8_t* MemberScreen = TitleScreen + kTitleScreenSize;

}  // namespace infoview
