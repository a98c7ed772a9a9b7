// The logon intro: two staged scenes typed with the glow effect, with two
// beeps and the palette faded out and in around each scene. It cannot be
// skipped; keys typed meanwhile wait in the keyboard buffer.
#pragma once

#include <cstdint>
#include <string_view>

namespace infoview {

// Returns with the DAC black, the cursor hidden, SavedPalette holding the
// palette found at the call, and white the current foreground colour.
void PlayLogonIntro();
// Types at most the first 55 characters of `text` from (column, row), each
// flaring white, then light grey, then dark grey, stageDelay ms apiece after
// a 5 ms pause. Leaves the colour at dark grey (8).
void TypeGlow(std::int16_t column, std::int16_t row, std::uint16_t stageDelay,
              std::string_view text);
// Character GlowIndex of GlowText at (GlowColumn, row): white, light grey,
// then dark grey, stageDelay ms after each. The glow step of TypeGlow and
// QuitPrompt.
void GlowCharacter(std::int16_t row, std::uint16_t stageDelay);
// BIOS video 01h: FFh/FFh switches the cursor off, 06h/07h is the underline.
void HideCursor();
void ShowCursor();

}  // namespace infoview
