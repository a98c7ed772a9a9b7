// The logon intro: PlayLogonIntro's script and the TypeGlow typewriter.
#include "infoview/intro.h"

#include "infoview/infoview.h"
#include "infoview/palette.h"
#include "platform/console.h"
#include "platform/pc.h"

namespace infoview {

namespace {

// Runs a fixed, timed script on the text console: some strings are typed a character at a time
// through TypeGlow, others printed at once, with pauses and tones between them. TypeGlow loads
// GlowText, GlowLength, GlowIndex and GlowColumn, and GlowCharacter draws from them; QuitPrompt
// drives the same step through the same variables. SavePalette has to run before the first fade,
// because the fades scale the saved copy.
constexpr std::string_view kSceneLine = "Somewhere.....in umm.........Ohio..ya.....Late At Night.";
constexpr std::string_view kFirstTelnet = "Telnet 10.96.1.14";
constexpr std::string_view kFirstBanner =
    "-------------======= Connected To VUVI Serv #1 =======-------------";
constexpr std::string_view kLogonPrompt = "Logon:";
constexpr std::string_view kUserName = "Walter Brennick";
constexpr std::string_view kPasswordPrompt = "Password:";
constexpr std::string_view kPassword = "************";
constexpr std::string_view kDots = "...................";
constexpr std::string_view kWelcome = " Welcome Walter";
constexpr std::string_view kSecondTelnet = "Telnet 192.168.9.6";
constexpr std::string_view kSecondBanner = "Connected To Zel Serv #3";
constexpr std::string_view kChangeDirectory = "cd zel_96_info_inthehouse";
constexpr std::string_view kCurrentDirectory = "Current Directory > zel_96_info_inthehouse";
constexpr std::string_view kProgramName = "ZeL_INFO";
constexpr std::string_view kOk = "Ok";
constexpr char kPrompt = '#';

// The scene line is one character over GlowString's capacity of 55, so its final full stop is not
// typed.
static_assert(kSceneLine.size() == 56);
static_assert(kFirstTelnet.size() == 17 && kSecondTelnet.size() == 18);
static_assert(kFirstBanner.size() == 67);
static_assert(kDots.size() == 19 && kPassword.size() == 12);
static_assert(kCurrentDirectory.size() == 42);

// Milliseconds spent at each of the 64 brightness levels, so one fade waits 64 x 16 = 1024 ms in
// all.
constexpr std::uint8_t kFadeDelay = 16;

void Tone(std::uint16_t hz) {
  pc::ToneOn(hz);
  pc::DelayMs(10);
  pc::ToneOff();
}

}  // namespace

void HideCursor() { pc::int10_set_cursor_shape(0xFF, 0xFF); }
void ShowCursor() { pc::int10_set_cursor_shape(0x06, 0x07); }

// Places the cursor anew for each colour so that all three writes hit the same cell. GlowIndex
// must lie in 1 to 55, as GlowString::at does no range check.
void GlowCharacter(std::int16_t row, std::uint16_t stageDelay) {
  for (const std::uint8_t colour : {15, 7, 8}) {
    pc::SetTextColor(colour);
    pc::MoveCursor(static_cast<std::uint8_t>(GlowColumn), static_cast<std::uint8_t>(row));
    pc::PutChar(GlowText.at(GlowIndex));
    pc::DelayMs(stageDelay);
  }
}

// Typing 17 characters from column 3 at stageDelay 50 fills columns 3 to 19, waits 17 x (5 + 3 x
// 50) = 2635 ms and leaves GlowColumn at 20 and GlowIndex at 18.
void TypeGlow(std::int16_t column, std::int16_t row, std::uint16_t stageDelay,
              std::string_view text) {
  pc::SetTextColor(8);
  GlowText = text;
  GlowLength = GlowText.length;
  GlowColumn = column;
  // An empty text leaves GlowIndex untouched; the loop would set it to 1.
  if (GlowLength == 0) return;
  for (GlowIndex = 1; GlowIndex <= GlowLength; ++GlowIndex) {
    pc::DelayMs(5);
    GlowCharacter(row, stageDelay);
    ++GlowColumn;
  }
}

void PlayLogonIntro() {
  // Scene 1: one line on an empty screen, no cursor.
  SavePalette();
  FadeToBlack(kFadeDelay);
  // Cleared while the palette is black, so the old screen fades out instead of vanishing at once.
  pc::ClearScreen();
  HideCursor();
  FadeFromBlack(kFadeDelay);
  TypeGlow(10, 10, 50, kSceneLine);  // 55 of its 56 characters
  pc::DelayMs(800);

  // Scene 2: the logon, with the underline cursor.
  FadeToBlack(kFadeDelay);
  pc::ClearScreen();
  ShowCursor();
  FadeFromBlack(kFadeDelay);
  // TypeGlow leaves dark grey behind, so white is set again before the text printed directly.
  pc::SetTextColor(15);
  pc::PutChar(kPrompt);
  pc::DelayMs(400);
  TypeGlow(3, 1, 50, kFirstTelnet);
  pc::NewLine();
  pc::DelayMs(600);
  Tone(9000);
  pc::MoveCursor(1, 3);
  pc::SetTextColor(15);
  pc::PutText(kFirstBanner);
  pc::NewLine();
  pc::DelayMs(800);
  pc::PutText(kLogonPrompt);
  pc::DelayMs(800);
  // TypeGlow's positions are fixed while direct text follows the cursor, so adding a line means
  // renumbering the rows below. Here the banner is on row 3, NewLine leads to row 4, and the
  // prompt takes columns 1 to 6.
  TypeGlow(8, 4, 80, kUserName);
  pc::NewLine();
  pc::DelayMs(800);
  pc::SetTextColor(15);
  pc::PutText(kPasswordPrompt);
  pc::DelayMs(800);
  TypeGlow(11, 5, 90, kPassword);
  pc::DelayMs(800);
  pc::NewLine();
  TypeGlow(1, 6, 100, kDots);
  pc::SetTextColor(15);
  pc::PutText(kWelcome);
  pc::DelayMs(400);
  pc::NewLine();
  pc::PutChar(kPrompt);
  TypeGlow(3, 7, 50, kSecondTelnet);
  pc::NewLine();
  pc::DelayMs(800);
  Tone(7000);
  pc::SetTextColor(15);
  pc::PutText(kSecondBanner);
  pc::NewLine();
  pc::SetTextColor(15);
  pc::DelayMs(800);
  pc::PutChar(kPrompt);
  TypeGlow(3, 9, 50, kChangeDirectory);
  pc::NewLine();
  pc::DelayMs(800);
  pc::SetTextColor(15);
  pc::PutText(kCurrentDirectory);
  pc::NewLine();
  pc::PutChar(kPrompt);
  TypeGlow(3, 11, 50, kProgramName);
  pc::NewLine();
  pc::SetTextColor(15);
  pc::PutText(kOk);
  FadeToBlack(kFadeDelay);
  HideCursor();
}

}  // namespace infoview
