// The window host's pieces that need no display: the 4:3 fit, the pre-scale
// factors, the choice of a software presenter, the key mapping and the
// screenshot names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/formats/file_writer.h"

#include "platform/host/picture/picture_geometry.h"
#include "platform/host/window/display_connection.h"
#include "platform/host/window/screenshots.h"
#include "platform/host/window/sdl_keys.h"

namespace pc::host {
namespace {

std::string test_read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(FitFourByThree, FillsTheWindowAndCentresBlackBarsOnTheLongSide) {
  struct Case {
    int w, h;
    Rect want;
  } cases[] = {
      {960, 720, {0, 0, 960, 720}},     // 4:3 already
      {1000, 600, {100, 0, 800, 600}},  // wide: bars left and right
      {640, 800, {0, 160, 640, 480}},   // tall: bars above and below
      {1920, 1080, {240, 0, 1440, 1080}}, {0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(fit_four_by_three(c.w, c.h), c.want) << c.w << "x" << c.h;
}

TEST(PrescaleFor, IsTheLeastWholeFactorThatReachesTheRectangle) {
  EXPECT_EQ(prescale_for(720, 400, {0, 0, 960, 720}, 8192, 8192), (Prescale{2, 2}));
  EXPECT_EQ(prescale_for(320, 200, {0, 0, 960, 720}, 8192, 8192), (Prescale{3, 4}));
  EXPECT_EQ(prescale_for(320, 200, {0, 0, 1440, 1080}, 8192, 8192), (Prescale{5, 6}));
  EXPECT_EQ(prescale_for(720, 400, {0, 0, 320, 240}, 8192, 8192), (Prescale{1, 1}));
  // Held to the renderer's largest texture.
  EXPECT_EQ(prescale_for(720, 400, {0, 0, 2880, 2160}, 2048, 2048), (Prescale{2, 5}));
}

// A picture of vertical stripes one pixel wide, alternating two colours.
TEST(RendersInSoftware, IsDecidedWithoutMakingARenderer) {
  // Xvfb offers neither DRI3 nor DRI2: a renderer there would be a software
  // OpenGL, so the window's surface is used from the start.
  const struct {
    RenderingHints hints;
    bool software;
  } cases[] = {
      {{"x11", false, true, true}, false},  // an X server with a graphics card
      {{"x11", false, true, false}, true},  // Xvfb, or X forwarded over ssh
      {{"x11", false, false, true}, true},  // no render node: Mesa's llvmpipe
      {{"x11", true, true, true}, true},    // LIBGL_ALWAYS_SOFTWARE
      {{"wayland", false, true, true}, false},  {{"wayland", false, false, true}, true},
      {{"KMSDRM", false, false, true}, true},   {{"offscreen", false, true, true}, true},
      {{"windows", false, false, true}, false},  // elsewhere the renderer says
  };
  for (const auto& c : cases)
    EXPECT_EQ(renders_in_software(c.hints), c.software)
        << c.hints.video_driver << " forced " << c.hints.software_forced << " node "
        << c.hints.render_node << " dri " << c.hints.x11_direct_rendering;
}

SDL_Keysym keysym(SDL_Keycode sym, Uint16 mod = KMOD_NONE,
                  SDL_Scancode code = SDL_SCANCODE_UNKNOWN) {
  SDL_Keysym k{};
  k.sym = sym;
  k.mod = mod;
  k.scancode = code != SDL_SCANCODE_UNKNOWN ? code : SDL_GetScancodeFromKey(sym);
  return k;
}

TEST(MapKeyDown, KeysWithoutCharactersGiveTheirPcCodes) {
  struct Case {
    SDL_Keysym key;
    KeyPress want;
  } cases[] = {
      {keysym(SDLK_RETURN), {13, 0x1C}},
      {keysym(SDLK_KP_ENTER), {13, 0x1C}},
      {keysym(SDLK_ESCAPE), {27, 0x01}},
      {keysym(SDLK_UP), {0, 0x48}},
      {keysym(SDLK_DOWN), {0, 0x50}},
      {keysym(SDLK_LEFT), {0, 0x4B}},
      {keysym(SDLK_RIGHT), {0, 0x4D}},
      {keysym(SDLK_PAGEDOWN), {0, 0x51}},
      {keysym(SDLK_F1), {0, 0x3B}},
      {keysym(SDLK_BACKSPACE), {8, 0x0E}},
      // The keypad moves with Num Lock off.
      {keysym(SDLK_KP_8, KMOD_NONE, SDL_SCANCODE_KP_8), {0, 0x48}},
      {keysym(SDLK_KP_4, KMOD_NONE, SDL_SCANCODE_KP_4), {0, 0x4B}},
      // Ctrl+letter: the control character.
      {keysym(SDLK_c, KMOD_LCTRL), {3, 0x2E}},
      {keysym(SDLK_z, KMOD_RCTRL), {0x1A, 0x2C}},
      // Shift+Tab: the back tab.
      {keysym(SDLK_TAB, KMOD_LSHIFT), {0, 0x0F}},
  };
  for (const Case& c : cases) {
    const KeyDownAction a = map_key_down(c.key);
    EXPECT_EQ(a.host, HostKey::kNone) << SDL_GetKeyName(c.key.sym);
    ASSERT_TRUE(a.key.has_value()) << SDL_GetKeyName(c.key.sym);
    EXPECT_EQ(*a.key, c.want) << SDL_GetKeyName(c.key.sym);
  }
}

TEST(MapKeyDown, HostKeysAndKeysLeftToTextInput) {
  EXPECT_EQ(map_key_down(keysym(SDLK_RETURN, KMOD_LALT)).host, HostKey::kToggleFullscreen);
  EXPECT_EQ(map_key_down(keysym(SDLK_F11)).host, HostKey::kToggleFullscreen);
  EXPECT_EQ(map_key_down(keysym(SDLK_F12)).host, HostKey::kScreenshot);
  EXPECT_EQ(map_key_down(keysym(SDLK_F12, KMOD_LSHIFT)).host, HostKey::kRecord);
  EXPECT_EQ(map_key_down(keysym(SDLK_PAUSE, KMOD_LCTRL)).host, HostKey::kCtrlBreak);
  EXPECT_FALSE(map_key_down(keysym(SDLK_RETURN, KMOD_LALT)).key);
  // Printable keys come as text; the keypad's digits too with Num Lock on.
  EXPECT_FALSE(map_key_down(keysym(SDLK_a)).key);
  EXPECT_FALSE(map_key_down(keysym(SDLK_SPACE)).key);
  EXPECT_FALSE(map_key_down(keysym(SDLK_KP_8, KMOD_NUM, SDL_SCANCODE_KP_8)).key);
  EXPECT_FALSE(map_key_down(keysym(SDLK_PAUSE)).key);
}

TEST(MapTextInput, PrintableAsciiBecomesItsKey) {
  EXPECT_EQ(map_text_input("a", KMOD_NONE), (KeyPress{'a', 0x1E}));
  EXPECT_EQ(map_text_input("A", KMOD_LSHIFT), (KeyPress{'A', 0x1E}));
  EXPECT_EQ(map_text_input(" ", KMOD_NONE), (KeyPress{' ', 0x39}));
  EXPECT_EQ(map_text_input("7", KMOD_NUM), (KeyPress{'7', 0x08}));
  EXPECT_FALSE(map_text_input("a", KMOD_LALT));
  EXPECT_FALSE(map_text_input("\xC3\xA9", KMOD_NONE));  // not ASCII
  EXPECT_FALSE(map_text_input("ab", KMOD_NONE));
}

TEST(ScreenshotName, IsOnePastTheHighestNumberOfThatProgram) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("window-shots-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  EXPECT_EQ(next_screenshot_name(dir.string(), "wave"), (dir / "wave-0001.png").string());
  for (const char* f :
       {"wave-0001.png", "wave-0007.png", "infoview-0042.png", "wave-x.png", "wave-0009.txt"})
    std::ofstream(dir / f) << "x";
  EXPECT_EQ(next_screenshot_name(dir.string(), "wave"), (dir / "wave-0008.png").string());
  EXPECT_EQ(next_screenshot_name(dir.string(), "infoview"), (dir / "infoview-0043.png").string());
  // Recordings count apart from screenshots.
  EXPECT_EQ(next_screenshot_name(dir.string(), "wave", ".mp4"), (dir / "wave-0001.mp4").string());
  std::ofstream(dir / "wave-0003.mp4") << "x";
  EXPECT_EQ(next_screenshot_name(dir.string(), "wave", ".mp4"), (dir / "wave-0004.mp4").string());
  std::filesystem::remove_all(dir);
}

// Windows pressing F12 at once in one folder: each takes a name of its own,
// made exclusively, even where the folder's highest number is the same for
// all; a name that exists meanwhile (a link to nowhere included, which is
// never written through) is stepped over. A name let go unwritten is removed,
// one written into stays.
TEST(ScreenshotName, EachShotTakesANameOfItsOwnAndNoneIsOverwritten) {
  namespace fs = std::filesystem;
  const auto dir = fs::temp_directory_path() / ("window-taken-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "wave-0001.png") << "an earlier shot";
  fs::create_symlink(dir / "elsewhere.png", dir / "wave-0003.png");

  constexpr int kWindows = 8;
  std::vector<TakenName> names(kWindows);
  std::vector<std::thread> windows;
  for (TakenName& name : names)
    windows.emplace_back([&name, &dir] {
      std::string error;
      EXPECT_TRUE(take_numbered_name(name, dir.string(), "wave", ".png", error)) << error;
    });
  for (std::thread& w : windows) w.join();
  std::set<std::string> taken;
  for (const TakenName& name : names) taken.insert(fs::path(name.path()).filename().string());
  EXPECT_EQ(taken.size(), static_cast<std::size_t>(kWindows));
  EXPECT_EQ(taken.count("wave-0001.png") + taken.count("wave-0003.png"), 0u);
  EXPECT_FALSE(fs::exists(dir / "elsewhere.png"));
  EXPECT_EQ(test_read(dir / "wave-0001.png"), "an earlier shot");

  // One written (as an output replaces it), the rest let go.
  const std::string written = names[0].path();
  std::string error;
  ASSERT_TRUE(write_file(written, "png", 3, error)) << error;
  names.clear();
  EXPECT_EQ(test_read(written), "png");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 3u) << "wave-0001.png, the link, the one written";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pc::host
