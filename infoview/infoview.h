// infoview's main block and its program state: the variables through which the
// main block, the menu, the viewers and the intro talk to each other. All of
// them are zero (texts empty) when the program starts.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace infoview {

// A text of at most 55 characters, kept as a length byte and 55 character
// bytes. Storing a longer text keeps only its first 55 characters.
struct GlowString {
  static constexpr std::uint8_t kCapacity = 55;

  std::uint8_t length = 0;
  std::array<char, kCapacity> chars{};

  GlowString& operator=(std::string_view text);
  // Character `index`, counted from 1.
  char at(std::int16_t index) const { return chars[static_cast<std::size_t>(index - 1)]; }
  std::string_view text() const { return {chars.data(), length}; }
};

// The menu's choice: 1-3 the items, 7 the quit state, others in between or
// beyond. 16-bit, wrapping on overflow.
extern std::uint16_t Selection;
// The last code the menu or a viewer took from GetKey (the scan code of an
// extended key).
extern std::uint8_t LastKey;
// The codes LastKey is tested against: Enter and Esc as characters, the
// arrows as the scan code GetKey returns after the 0 of an extended key. (An
// extended key with scan code 27 thus passes for Esc.)
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEsc = 27;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
// 1 once a viewer has been left; RunMenu sets it to 0 on entry.
extern std::int16_t ReturnToMenu;
// The glow loop of TypeGlow and QuitPrompt.
extern GlowString GlowText;
extern std::int16_t GlowLength;
extern std::int16_t GlowIndex;
extern std::int16_t GlowColumn;

// Returns at the start of the next vertical retrace: waits while one is in
// progress, then while none is.
void WaitRetrace();

// Every variable of the program back to its value at load (as InfoviewMain
// finds it).
void InitVariables();

// The main block: console, intro, then the menu until the user quits; ends
// through ProgramExit(0).
void InfoviewMain();

}  // namespace infoview
