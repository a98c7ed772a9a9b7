// The title menu: RunMenu and its drawing steps.
#include "infoview/menu.h"

#include <cstdint>

#include "infoview/infoview.h"
#include "infoview/intro.h"
#include "infoview/screens.h"
#include "infoview/uncrunch.h"
#include "infoview/viewer.h"
#include "platform/console.h"

namespace infoview {

namespace {

// Shows the title picture and runs the key loop that picks an item. Each pass reads a key into
// LastKey, adjusts Selection, then redraws according to Selection; Enter ends the loop and the
// final switch opens the chosen viewer. InfoviewMain reads LastKey and ReturnToMenu afterwards to
// decide whether to run the menu again.
constexpr std::uint8_t kMenuRow = 20;
constexpr std::uint8_t kPromptRow = 22;
// Matches none of the redraw tests and no viewer case, so Enter then leaves without opening
// anything. Left still counts down from it: 7, 6, 5, then 4, which lights item 1 again.
constexpr std::uint16_t kQuitState = 7;

struct SpinnerFrame {
  char marker;
  std::uint8_t colour;
  std::uint16_t pause_ms;
};

// The last frame has no pause and is not wiped, so the white name and its marker stay as the
// highlight. The other three hold up the key loop for 600 ms.
constexpr SpinnerFrame kSpinner[] = {
    {'/', 8, 200},
    {'-', 8, 200},
    {'\\', 7, 200},
    {'!', 15, 0},
};

// The marker goes into the blank between the brackets: an item drawn at column 17 has its marker
// at 18 and its name at 21.
void HighlightItem(std::uint8_t marker_column, std::uint8_t name_column, std::string_view name) {
  WaitRetrace();
  for (const SpinnerFrame& frame : kSpinner) {
    pc::SetTextColor(frame.colour);
    pc::MoveCursor(marker_column, kMenuRow);
    pc::PutChar(frame.marker);
    pc::MoveCursor(name_column, kMenuRow);
    pc::PutText(name);
    pc::DelayMs(frame.pause_ms);
  }
  pc::SetTextBackground(8);
}

}  // namespace

// Sets no limits itself; RunMenu wraps the result, Left from 1 giving 0 and then 3, Right from 3
// giving 4 and then 1.
void MoveSelection(std::string_view direction) {
  if (direction == "LEFT") --Selection;
  if (direction == "RIGHT") ++Selection;
}

void DrawMenuItems() {
  WaitRetrace();
  pc::SetTextColor(8);
  pc::MoveCursor(17, kMenuRow);
  pc::PutText("[ ] Newsletter");
  pc::MoveCursor(34, kMenuRow);
  pc::PutText("[ ] Member Inpho");
  pc::MoveCursor(52, kMenuRow);
  pc::PutText("[ ] BBs Inpho");
}

void HighlightItem1() { HighlightItem(18, 21, "Newsletter"); }
void HighlightItem2() { HighlightItem(35, 38, "Member Inpho"); }
void HighlightItem3() { HighlightItem(53, 56, "BBs Inpho"); }

// The glow of TypeGlow at a fixed place and speed, with no pause before each
// character.
void QuitPrompt() {
  // 19 characters from column 30, so the prompt ends at column 48 after 19 x 3 x 10 = 570 ms.
  GlowText = "Press Enter To Quit";
  GlowLength = GlowText.length;
  GlowColumn = 30;
  for (GlowIndex = 1; GlowIndex <= GlowLength; ++GlowIndex) {
    GlowCharacter(kPromptRow, 10);
    ++GlowColumn;
  }
}

void RunMenu() {
  pc::ClearScreen();
  // Cleared on entry so that a quit leaves it 0; a 1 left from the previous viewer would make
  // InfoviewMain run the menu again.
  ReturnToMenu = 0;
  Selection = 1;
  UncrunchScreen(TitleScreen, 0, kTitleScreenSize);
  DrawMenuItems();
  HighlightItem1();

  do {
    LastKey = pc::GetKey();
    if (LastKey == 0) {
      LastKey = pc::GetKey();
      if (LastKey == kLeft) MoveSelection("LEFT");
      if (LastKey == kRight) MoveSelection("RIGHT");
      if (LastKey == kEsc) Selection = kQuitState;
    }

    // One test after the other, each on the value Selection has by then: 0
    // draws the items and becomes 3, which draws them again with item 3 lit.
    if (Selection == 0) {
      DrawMenuItems();
      Selection = 3;
    }
    // Runs after any key that leaves Selection at 1, Enter included, so the highlight plays once
    // more before the viewer opens.
    if (Selection == 1) {
      DrawMenuItems();
      HighlightItem1();
    }
    if (Selection == 2) {
      DrawMenuItems();
      HighlightItem2();
    }
    if (Selection == 3) {
      DrawMenuItems();
      HighlightItem3();
    }
    if (Selection == 4) {
      DrawMenuItems();
      HighlightItem1();
      Selection = 1;
    }

    // Comes after the redraw tests, so a plain Esc first replays the current item's highlight and
    // then types the prompt.
    if (LastKey == kEsc) {
      Selection = kQuitState;
      QuitPrompt();
    }
  } while (LastKey != kEnter);

  switch (Selection) {
    case 1:
      ViewScreen(NewsletterScreen, kNewsletterScreenSize, kNewsletterLowest);
      break;
    case 2:
      ViewScreen(MemberScreen, kMemberScreenSize, kMemberLowest);
      break;
    case 3:
      ViewScreen(BoardScreen, kBoardScreenSize, kBoardLowest);
      break;
    default:
      break;  // the quit state and the values beyond select nothing
  }
}

}  // namespace infoview
