// The title menu: the title screen, three items on row 20 with a spinning
// highlight moved by Left and Right, Enter to open an item's viewer, Esc to
// type the quit prompt after which Enter quits.
#pragma once

#include <string_view>

namespace infoview {

// Returns with LastKey 13 and no viewer run (quit), or after a viewer with
// LastKey 27 and ReturnToMenu 1.
void RunMenu();
// "LEFT" takes one from Selection, "RIGHT" adds one; any other text (compared
// exactly) leaves it. Draws nothing.
void MoveSelection(std::string_view direction);
// The three item texts in dark grey, wiping any highlight.
void DrawMenuItems();
// The spinner on one item: four frames, the name brightening to white, then
// the background set to black.
void HighlightItem1();
void HighlightItem2();
void HighlightItem3();
// Types "Press Enter To Quit" on row 22 with the glow.
void QuitPrompt();

}  // namespace infoview
