// The window host in a real window (run under Xvfb by CTest): the picture at
// 4:3 with black bars, keys into the BIOS buffer, Ctrl-Break, closing the
// window, the wall clock, blinking while the host sleeps, F12 and the end
// screen with DOS's prompt.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/bios.h"
#include "platform/host/outputs/shot_writer.h"
#include "platform/host/run/run.h"
#include "platform/host/window/frame_presenter.h"
#include "platform/host/window/texture_presenter.h"
#include "platform/host/window/window_host.h"
#include "platform/services.h"

// After the platform's headers: X11's names (KeyPress...) are macros.
#include <SDL_syswm.h>
#undef KeyPress

namespace pc::host {
namespace {

class WindowHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (kWindowHost.availability(options_, why) != Availability::kHere)
      GTEST_SKIP() << "no display (run under tests/host/window/under_xvfb.sh): " << why;
    services_.power_on("test");
  }
  void TearDown() override {
    machine_.host = nullptr;
    host_.reset();
  }

  void open(double speed = 1.0) {
    options_.speed = speed;
    std::string error;
    std::unique_ptr<Frontend> frontend = kWindowHost.make(options_, "test", error);
    ASSERT_NE(frontend, nullptr) << error;
    host_ = std::make_unique<host::Run>(std::move(frontend), options_.keys, "test");
    machine_.host = host_.get();
    host_->start(machine_);
  }
  // Emulated time passes, once the host has taken the events waiting for it:
  // a host behind the wall clock (on a busy machine) goes through a stretch
  // in one go before it reads them.
  void wait_ms(Micros ms) {
    while (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE)
      machine_.wait_until(machine_.now_us() + 1000);
    machine_.wait_until(machine_.now_us() + ms * 1000);
  }

  // The white part of the window once it is `want` (the window shows a
  // change when the host has presented it), else what it is at the deadline.
  Rect white_box_becomes(const Rect& want) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    Rect got = white_box_of_window();
    while (!(got == want) && std::chrono::steady_clock::now() < until) {
      wait_ms(50);
      got = white_box_of_window();
    }
    return got;
  }

  static SDL_Window* window() {
    for (Uint32 id = 1; id < 16; ++id)
      if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
  }

  // The white part of the window as ImageMagick captures it from the X server.
  static Rect white_box_of_window(SDL_Window* w = window()) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    const auto file = std::filesystem::temp_directory_path() /
                      ("window-capture-" + std::to_string(getpid()) + ".png");
    const std::string capture =
        "import -window " + std::to_string(info.info.x11.window) + " " + file.string();
    if (std::system(capture.c_str()) != 0) return {};
    // A black border first, so that a window all white still has one to trim.
    const std::string box =
        "convert " + file.string() +
        " -bordercolor black -border 1 -fuzz 20% -trim -format '%w %h %X %Y' info:";
    FILE* p = popen(box.c_str(), "r");
    char line[128] = {};
    if (p == nullptr || std::fgets(line, sizeof line, p) == nullptr) line[0] = 0;
    if (p != nullptr) pclose(p);
    std::filesystem::remove(file);
    Rect r;
    if (std::sscanf(line, "%d %d %d %d", &r.w, &r.h, &r.x, &r.y) != 4) return {};
    return Rect{r.x - 1, r.y - 1, r.w, r.h};
  }

  void push_key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  void push_text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    SDL_PushEvent(&e);
  }

  LaunchOptions options_;
  Services services_;
  Machine& machine_ = services_.machine;
  std::unique_ptr<host::Run> host_;
};

TEST_F(WindowHostTest, ThePictureFillsA4By3RectangleWithBlackBarsAroundIt) {
  // A white screen: full blocks (their ninth column repeats the eighth).
  for (int i = 0; i < 2000; ++i) {
    machine_.vga.text[2 * i] = 0xDB;
    machine_.vga.text[2 * i + 1] = 0x0F;
  }
  int10_set_cursor_shape(services_, 0x20, 0x00);  // no cursor
  open();
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(white_box_becomes(Rect{0, 0, 960, 720}), (Rect{0, 0, 960, 720}));  // 4:3 at first

  SDL_SetWindowSize(window(), 1000, 600);
  EXPECT_EQ(white_box_becomes(Rect{100, 0, 800, 600}), (Rect{100, 0, 800, 600}));

  SDL_SetWindowSize(window(), 640, 800);
  EXPECT_EQ(white_box_becomes(Rect{0, 160, 640, 480}), (Rect{0, 160, 640, 480}));
}

TEST_F(WindowHostTest, TheTexturePipelineGivesTheSame4By3Rectangle) {
  // What a machine with a graphics card uses; here on SDL's software renderer.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* w = SDL_CreateWindow("texture", 0, 0, 1000, 600, 0);
  ASSERT_NE(w, nullptr);
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  ASSERT_NE(r, nullptr);
  {
    TexturePresenter presenter(r);
    const Picture white{320, 200, std::vector<std::uint32_t>(320 * 200, 0xFFFFFF)};
    for (int i = 0; i < 3; ++i) {  // until the window is mapped
      presenter.present(white, i == 0);
      SDL_PumpEvents();
      SDL_Delay(50);
    }
    EXPECT_EQ(white_box_of_window(w), (Rect{100, 0, 800, 600}));
  }
  SDL_DestroyWindow(w);
  SDL_Quit();
}

TEST_F(WindowHostTest, KeysGoIntoTheBiosBufferInTypingOrder) {
  open();
  push_key(SDLK_DOWN);
  push_text("x");
  push_key(SDLK_x);       // its text came above: not typed twice
  push_key(SDLK_LSHIFT);  // modifiers type nothing
  push_key(SDLK_ESCAPE);
  wait_ms(30);
  ASSERT_EQ(machine_.keyboard.size(), 3u);
  EXPECT_EQ(machine_.keyboard.pop(), (KeyPress{0, 0x50}));
  EXPECT_EQ(machine_.keyboard.pop(), (KeyPress{'x', 0x2D}));
  EXPECT_EQ(machine_.keyboard.pop(), (KeyPress{27, 0x01}));
}

TEST_F(WindowHostTest, CtrlPauseIsCtrlBreak) {
  open();
  push_key(SDLK_PAUSE, KMOD_LCTRL);
  wait_ms(30);
  EXPECT_TRUE(services_.console.break_pending);
}

TEST_F(WindowHostTest, ClosingTheWindowStopsTheRunAtOnceWithStatus130) {
  open();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  try {
    wait_ms(10'000);
    FAIL() << "the run went on";
  } catch (const RunStopped& stop) {
    EXPECT_EQ(stop.code, 130);
    EXPECT_LT(machine_.now_us(), Micros{1'000'000});
  }
  EXPECT_EQ(host_->finish(services_, 130, true), 130);  // no waiting for a key after a close
}

TEST_F(WindowHostTest, EmulatedTimeDoesNotRunAheadOfTheWallClockTimesTheSpeed) {
  const auto start = std::chrono::steady_clock::now();
  open(4.0);
  wait_ms(400);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(99'900));
}

TEST_F(WindowHostTest, WhileTheProgramWaitsTheBlinkPhasesStillShow) {
  // One blinking white block on a black screen, no cursor: the host sleeps
  // from one attribute blink phase to the next (32 refreshes each).
  for (int i = 0; i < 2000; ++i) {
    machine_.vga.text[2 * i] = ' ';
    machine_.vga.text[2 * i + 1] = 0x07;
  }
  machine_.vga.text[0] = 0xDB;
  machine_.vga.text[1] = 0x8F;
  int10_set_cursor_shape(services_, 0x20, 0x00);
  open();
  machine_.wait_until(refresh_start_us(20));
  const Rect shown = white_box_of_window();
  EXPECT_GT(shown.w, 0);
  machine_.wait_until(refresh_start_us(50));  // the hidden phase: 32 to 63
  EXPECT_NE(white_box_of_window(), shown);
  machine_.wait_until(refresh_start_us(80));
  EXPECT_EQ(white_box_of_window(), shown);
}

TEST_F(WindowHostTest, F12WritesTheScreenAtTheAdaptersResolutionUnderAFreshName) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("window-f12-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::ofstream("test-0001.png") << "an earlier one";
  open();
  push_key(SDLK_F12);
  wait_ms(30);
  std::filesystem::current_path(cwd);
  std::ifstream png(dir / "test-0002.png", std::ios::binary);
  ASSERT_TRUE(png.good());
  unsigned char head[24] = {};
  png.read(reinterpret_cast<char*>(head), sizeof head);
  EXPECT_EQ(head[1], 'P');
  EXPECT_EQ(head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19], 720);  // IHDR width
  EXPECT_EQ(head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23], 400);  // IHDR height
  std::ifstream earlier(dir / "test-0001.png");
  std::string kept;
  std::getline(earlier, kept);
  EXPECT_EQ(kept, "an earlier one");
  std::filesystem::remove_all(dir);
}

TEST_F(WindowHostTest, ShiftF12RecordsBetweenTwoPressesUnderAFreshNameAndTheEndStopsIt) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("window-record-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::ofstream("test-0001.mp4") << "an earlier one";
  options_.record_size = RecordSize{320, 240};
  open();
  push_key(SDLK_F12, KMOD_LSHIFT);
  wait_ms(300);
  push_key(SDLK_F12, KMOD_LSHIFT);
  wait_ms(30);
  push_key(SDLK_F12, KMOD_LSHIFT);  // a second recording, ended with the run
  wait_ms(100);
  std::thread user([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    push_key(SDLK_SPACE);  // closes the end screen
  });
  host_->finish(services_, 0, false);
  user.join();
  std::filesystem::current_path(cwd);
  for (const char* name : {"test-0002.mp4", "test-0003.mp4"}) {
    std::ifstream mp4(dir / name, std::ios::binary);
    ASSERT_TRUE(mp4.good()) << name;
    char head[8] = {};
    mp4.read(head, sizeof head);
    EXPECT_EQ(std::string(head + 4, 4), "ftyp") << name;
  }
  std::ifstream earlier(dir / "test-0001.mp4");
  std::string kept;
  std::getline(earlier, kept);
  EXPECT_EQ(kept, "an earlier one");
  std::filesystem::remove_all(dir);
}

TEST_F(WindowHostTest, AtTheEndDosShowsItsPromptAndTheWindowWaitsForAKey) {
  open();
  push_key(SDLK_a);  // typed before the end: does not close the end screen
  std::thread user([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    push_key(SDLK_SPACE);  // pressed while the end screen shows
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(host_->finish(services_, 0, false), 0);
  user.join();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
  // The prompt with the command that started the program, and after it the
  // prompt again, as DOS prints it when the program has ended.
  const std::string text = text_shot(machine_.vga);
  const auto first = text.find("C:\\ZEL96>test ");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_NE(text.find("C:\\ZEL96>", first + 1), std::string::npos) << text;
}

}  // namespace
}  // namespace pc::host
