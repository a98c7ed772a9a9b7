// The window host: the emulated PC in an SDL2 window, in step with the wall
// clock.
//
// Time: emulated time t is due at the wall time base + (t - t_base) / speed
// (real_time.h). Each stretch of emulated time the Machine hands over is slept
// through until the wall clock reaches its end, in a poll on the display
// connection's descriptor (display_connection.h) so that input wakes the host
// at once, and SDL is asked for events only when the connection has some; a
// program that polls the retrace or waits for a key therefore costs almost
// nothing. When the host
// falls far behind (the process was stopped, a debugger), the base moves
// instead of racing to catch up.
//
// Picture: at each refresh start (after the start address is latched) the
// display is scanned out and presented, at most as often as the monitor can
// show, and only when the picture changed (in text mode: the resolved text
// screen's stamp changed) or the window needs it; the presenter sends only
// the bands of rows that changed.
// frame_presenter.h has the scaling pipeline.
//
// Keys: typed ahead into the BIOS buffer as they arrive (the shared table of
// platform/host/key_map.h), at the emulated time the wall clock had reached.
// Ctrl+Break is Ctrl-Break; Alt+Enter and F11 toggle fullscreen; F12 writes a
// screenshot; Shift+F12 starts and stops a recording (record/screen_recording.h) to
// a numbered MP4 beside the screenshots, from the next refresh on.
//
// Closing the window ends the run at once with exit status 130, the shell's
// status for a run interrupted by its user (128 + SIGINT), distinct from the
// programs' own codes (0, 255) and the launcher's (2, 3, 4, 5); so does a
// window destroyed from outside or a lost connection to the display
// (x_display.h). SIGINT, SIGTERM and SIGHUP stop the run through the Run
// (stop_signals.h), with 128 + the signal. When the program ends by itself,
// the window shows its last screen with DOS's prompt after it until a key, a
// close or a stop signal.
//
// Fullscreen is SDL's desktop fullscreen, a request to the window manager;
// without one (a kiosk X session) the host moves and sizes the window itself
// over the screen. After every change of the window it presents the picture
// again for a while, as the window system may take its time and, without a
// window manager, send no event when it is done.
#include "platform/host/window/window_host.h"

#include <SDL.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/exit_status.h"
#include "platform/host/formats/png_writer.h"
#include "platform/host/keys/key_stroke.h"
#include "platform/host/outputs/record/screen_recording.h"
#include "platform/host/picture/frame_tracker.h"
#include "platform/host/run/real_time.h"
#include "platform/host/run/stop_signals.h"
#include "platform/host/window/audio_output.h"
#include "platform/host/window/display_connection.h"
#include "platform/host/window/display_named.h"
#include "platform/host/window/frame_presenter.h"
#include "platform/host/window/screenshot_name.h"
#include "platform/host/window/sdl_keys.h"
#include "platform/host/window/x_display.h"
#include "platform/machine.h"

namespace pc::host {
namespace {

using WallClock = RealTimePace::WallClock;

constexpr double kAssumedMonitorHz = 60;
constexpr auto kMaxLag = std::chrono::milliseconds(250);
// The picture as the monitor shows it when the window opens: 4:3, a whole
// number of 240-line steps, within most of the screen.
constexpr int kMinWindowHeight = 240, kWindowStep = 240;

const char* named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// A Wayland display's socket is there: without it libwayland would only
// print its complaint.
bool wayland_socket_exists(const char* display) {
  std::filesystem::path socket = display;
  if (socket.is_relative()) {
    const char* runtime = named("XDG_RUNTIME_DIR");
    if (runtime == nullptr) return false;
    socket = std::filesystem::path(runtime) / socket;
  }
  std::error_code ec;
  return std::filesystem::is_socket(socket, ec);
}

// Starts SDL's video on the displays named, and only there: without a
// reachable one SDL would fall back to its offscreen driver and draw nowhere.
// False with `why` when none can be reached.
bool start_video(std::string& why) {
  // Our stop signals (stop_signals.h) end the run; SDL's would turn them into a quit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::string drivers, displays;
  if (const char* x11 = named("DISPLAY")) {
    drivers = "x11";
    displays = std::string("DISPLAY=") + x11;
  }
  if (const char* wayland = named("WAYLAND_DISPLAY")) {
    if (wayland_socket_exists(wayland)) drivers += drivers.empty() ? "wayland" : ",wayland";
    displays += (displays.empty() ? "" : " or ") + std::string("WAYLAND_DISPLAY=") + wayland;
  }
  if (drivers.empty()) {
    why = "cannot reach the display " + displays;
    return false;
  }
  if (!named("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = "cannot reach the display " + displays;
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return false;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "offscreen" || driver == "dummy" || driver == "evdev" || driver.empty()) {
    why = "SDL's video driver '" + driver + "' shows nothing on a display";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return false;
  }
  return true;
}

// 4:3, a whole number of 240-line steps, within three quarters of the screen.
void initial_window_size(int& w, int& h) {
  SDL_Rect usable{0, 0, 1024, 768};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  int height = kMinWindowHeight * 2;
  while (height + kWindowStep <= usable.h * 3 / 4 && (height + kWindowStep) * 4 / 3 <= usable.w)
    height += kWindowStep;
  while (height > kMinWindowHeight && (height > usable.h || height * 4 / 3 > usable.w))
    height -= kWindowStep;
  h = height;
  w = height * 4 / 3;
}

class WindowHost final : public Frontend {
 public:
  WindowHost(const LaunchOptions& options, std::string program, SDL_Window* window,
             std::unique_ptr<FramePresenter> presenter)
      : program_(std::move(program)),
        window_(window),
        presenter_(std::move(presenter)),
        audio_(options.speed),
        pace_(options.speed),
        record_size_(options.record_size),
        record_fps_(options.record_fps) {
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_DisplayMode mode{};
    double hz = kAssumedMonitorHz;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
      hz = mode.refresh_rate;
    monitor_period_ = std::chrono::microseconds(static_cast<long>(1e6 / hz));
    connection_ = std::make_unique<DisplayConnection>(window_);
    if (options.fullscreen) {
      // Made hidden, so that it is first seen fullscreen, either way.
      toggle_fullscreen();
      SDL_ShowWindow(window_);
    }
    SDL_StartTextInput();
    audio_.open();
  }

  ~WindowHost() override {
    audio_.close();
    presenter_.reset();  // its renderer goes before the window
    // A window destroyed from outside is left to the process's end: closing
    // the display would first put Xlib's own error handler back, which ends
    // the process over the errors still due about the window.
    if (x_window_gone()) return;
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  void start(Machine& machine) override {
    pace_.anchor(WallClock::now(), machine.now_us());
    show_if_changed(machine.vga, machine.refresh(), true);
  }

  void pass_time(Machine& machine, Micros to_us) override {
    audio_.fill_until(machine.speaker.history(), to_us);
    const auto target = pace_.wall_for(to_us);
    if (pace_.may_run_ahead(target, WallClock::now())) return;
    sleep_until(target);
    if (quit_) stop();  // a stop signal: the Run stops the run at its next wait
    if (WallClock::now() - target > kMaxLag) {
      pace_.anchor(WallClock::now(), to_us);
      audio_.skip_until(machine.speaker.history(), to_us);
    }
  }

  void on_time(Machine& machine) override { type_live_input(machine); }

  void on_refresh(Machine& machine) override {
    if (toggle_recording_) toggle_recording(machine);
    if (recording_) recording_->on_refresh(machine);
    const auto now = WallClock::now();
    if (now < next_present_) return;  // the monitor could not show it
    if (now < redraw_until_) window_dirty_ = true;
    // Past the speed the monitor can follow, many refreshes come within one
    // of its periods: the picture is looked at no more often than presented.
    if (!show_if_changed(machine.vga, machine.refresh(), false))
      next_present_ = now + monitor_period_ / 2;
  }

  void poll_key(Machine& machine) override {
    drain_events_if_due();
    if (quit_) stop();
    type_live_input(machine);
  }

  bool wait_for_key(Machine& machine, std::string&) override {
    while (machine.keyboard.empty()) machine.wait_until(next_refresh_start_us(machine.now_us()));
    return true;
  }

  // The run's files are written (the 'end' shots show the screen as the
  // program left it, without the prompt): DOS's prompt follows, and the
  // window stays until it is dismissed.
  void end(Machine& machine, const RunEnd& end) override {
    if (recording_) stop_recording(machine, end.end_us);
    audio_.close();
    if (!quit_ && !end.stopped) {
      end.show_prompt();
      wait_for_dismissal(machine);
    }
  }

 private:
  [[noreturn]] void stop() {
    throw RunStopped{kExitInterrupted, closed_by_user_ ? "window closed"
                                       : window_gone_  ? "the window was destroyed"
                                                       : "interrupted"};
  }

  // A quit, or a stop signal for the Run to act on.
  bool stopping() {
    if (x_window_gone()) window_gone_ = quit_ = true;
    return quit_ || StopSignals::pending() != 0;
  }

  // Sleeps until `target`, a quit or a stop signal, handling events as they
  // come. With the display connection's descriptor the sleep is a poll on it
  // (and on the stop signals' pipe), and SDL is asked for events only when
  // some wait (display_connection.h), not on every wake.
  void sleep_until(WallClock::time_point target) {
    if (connection_->fd() < 0) {
      sleep_in_sdl_until(target);
      return;
    }
    while (!stopping()) {
      if (connection_->events_queued()) drain_events();
      const auto now = WallClock::now();
      if (now >= target || stopping()) return;
      if (wait_for_connection(target - now)) drain_events();
    }
  }

  // True when the connection became readable within `wait`; a stop signal
  // ends the wait too.
  bool wait_for_connection(WallClock::duration wait) {
    pollfd fds[2] = {{connection_->fd(), POLLIN, 0}, {StopSignals::wake_fd(), POLLIN, 0}};
    const nfds_t n = StopSignals::wake_fd() >= 0 ? 2 : 1;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    const timespec ts{static_cast<time_t>(ns / 1'000'000'000),
                      static_cast<long>(ns % 1'000'000'000)};
    const int ready = ::ppoll(fds, n, &ts, nullptr);
    StopSignals::drain_wake();
    return ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  }

  // Without a descriptor: SDL's own event wait does the sleeping.
  void sleep_in_sdl_until(WallClock::time_point target) {
    for (;;) {
      drain_events();
      if (stopping()) return;
      const auto now = WallClock::now();
      if (now >= target) return;
      const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(target - now);
      if (remaining.count() >= 2) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(remaining.count() - 1)) == 1)
          handle_event(event);
      } else {
        std::this_thread::sleep_until(target);
      }
    }
  }

  // Events only when some may be waiting: for a program that polls the
  // keyboard every frame.
  void drain_events_if_due() {
    if (connection_->fd() < 0 || connection_->events_queued() ||
        wait_for_connection(WallClock::duration::zero()))
      drain_events();
  }

  void drain_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) handle_event(event);
  }

  void handle_event(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            closed_by_user_ = quit_ = true;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            presenter_->window_resized();
            redraw_for_a_while();
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MOVED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            redraw_for_a_while();
            break;
          default:
            break;
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        presenter_->reset();
        window_dirty_ = true;
        break;
      case SDL_KEYDOWN:
        on_key_down(event.key.keysym, event.key.repeat != 0);
        break;
      case SDL_TEXTINPUT:
        if (!ended_) {
          if (auto key = map_text_input(event.text.text, static_cast<Uint16>(SDL_GetModState())))
            live_input_.push_back(KeyStroke{false, *key});
        }
        break;
      default:
        break;
    }
  }

  void on_key_down(const SDL_Keysym& keysym, bool repeat) {
    const KeyDownAction action = map_key_down(keysym);
    switch (action.host) {
      case HostKey::kToggleFullscreen:
        toggle_fullscreen();
        return;
      case HostKey::kScreenshot:
        write_screenshot();
        return;
      case HostKey::kRecord:
        if (!ended_) toggle_recording_ = true;
        return;
      case HostKey::kCtrlBreak:
        if (ended_)
          dismissed_ = true;
        else
          live_input_.push_back(KeyStroke{true, {}});
        return;
      case HostKey::kNone:
        break;
    }
    if (ended_) {
      if (!repeat && !is_modifier_key(pc_key(keysym))) dismissed_ = true;
      return;
    }
    if (action.key) live_input_.push_back(KeyStroke{false, *action.key});
  }

  void type_live_input(Machine& machine) {
    while (!live_input_.empty()) {
      const KeyStroke stroke = live_input_.front();
      live_input_.pop_front();
      type_stroke(machine, stroke);
    }
  }

  void toggle_fullscreen() {
    const bool fullscreen =
        kiosk_fullscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (window_manager_runs(window_))
      SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    else
      set_kiosk_fullscreen(!fullscreen);
    SDL_ShowCursor(fullscreen ? SDL_ENABLE : SDL_DISABLE);
    redraw_for_a_while();
  }

  // Fullscreen without a window manager, where SDL's (a request to the
  // window manager) does nothing: the window itself, without borders, over
  // the whole display, and back to its place and size.
  void set_kiosk_fullscreen(bool on) {
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0)  // started fullscreen
      SDL_SetWindowFullscreen(window_, 0);
    if (on) {
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
      SDL_Rect bounds{0, 0, windowed_.w, windowed_.h};
      SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds);
      SDL_SetWindowBordered(window_, SDL_FALSE);
      SDL_SetWindowPosition(window_, bounds.x, bounds.y);
      SDL_SetWindowSize(window_, bounds.w, bounds.h);
    } else {
      if (windowed_.w <= 0) {  // started fullscreen: the size it would have opened at
        initial_window_size(windowed_.w, windowed_.h);
        windowed_.x = windowed_.y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
      }
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
      SDL_SetWindowBordered(window_, SDL_TRUE);
    }
    kiosk_fullscreen_ = on;
  }

  // The window system takes a change of the window's size or state in its
  // own time, and without a window manager may send no event when it is
  // done: the picture is presented again at every refresh for a while.
  void redraw_for_a_while() {
    window_dirty_ = true;
    redraw_until_ = WallClock::now() + std::chrono::milliseconds(500);
  }

  void write_screenshot() {
    const Picture& shown = frames_.shown();
    if (shown.pixels.empty()) return;
    TakenName name;
    std::string error;
    if (take_numbered_name(name, "", program_, ".png", error) &&
        write_png(name.path(), shown, error)) {
      std::cerr << program_ << ": screenshot written to " << shown_path(name.path()) << '\n';
    } else {
      std::cerr << program_ << ": screenshot not written: " << error << '\n';
    }
  }

  void toggle_recording(Machine& machine) {
    toggle_recording_ = false;
    if (recording_) {
      stop_recording(machine, machine.now_us());
      return;
    }
    std::string error;
    TakenName name;
    std::unique_ptr<ScreenRecording> recording =
        take_numbered_name(name, "", program_, ".mp4", error)
            ? make_screen_recording(
                  RecordingSettings{name.path(), record_size_, record_fps_, false}, error)
            : nullptr;
    if (!recording || !recording->start(machine, error)) {
      std::cerr << program_ << ": recording not started: " << error << '\n';
      return;
    }
    recording_name_ = std::move(name);
    std::cerr << program_ << ": recording to " << shown_path(recording->file())
              << " (Shift+F12 stops)\n";
    recording_ = std::move(recording);
  }

  void stop_recording(Machine& machine, Micros end_us) {
    std::string error;
    if (recording_->finish(machine, end_us, error))
      std::cerr << program_ << ": recording written to " << shown_path(recording_->file()) << '\n';
    else
      std::cerr << program_ << ": recording not written: " << error << '\n';
    recording_.reset();
    recording_name_.release();
  }

  static std::string shown_path(const std::string& name) {
    std::error_code ec;
    const auto where = std::filesystem::absolute(name, ec);
    return ec ? name : where.string();
  }

  // Scans out and presents the display when it shows something new, or
  // presents the last picture again when the window needs it (or `force`).
  // frame_tracker.h tells whether anything visible changed. True when it
  // presented.
  bool show_if_changed(const Vga& vga, std::uint64_t refresh, bool force) {
    const bool changed = frames_.update(vga, refresh, force);
    if (!changed && !window_dirty_) return false;
    presenter_->present(frames_.shown(), changed);
    window_dirty_ = false;
    // With vsync the present itself waits for the monitor, and the next may
    // come half a monitor period later. Without it, presents keep to the
    // monitor's rate on average.
    const auto now = WallClock::now();
    if (presenter_->vsync()) {
      next_present_ = now + monitor_period_ / 2;
    } else {
      next_present_ += monitor_period_;
      if (next_present_ < now - monitor_period_) next_present_ = now;
    }
    return true;
  }

  // The program has ended: the last screen and the prompt stay until a key or
  // a close. The blink phases go on from the end time; the Machine's clock
  // does not (no more shots or keys are due).
  void wait_for_dismissal(Machine& machine) {
    ended_ = true;
    // Only a key pressed from now on closes the window: not one still held
    // or typed ahead while the program was ending.
    live_input_.clear();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    RealTimePace since_end = pace_;
    since_end.anchor(WallClock::now(), machine.now_us());
    window_dirty_ = true;
    while (!dismissed_ && !stopping()) {
      const std::uint64_t refresh = refresh_at(since_end.emulated_at(WallClock::now()));
      show_if_changed(machine.vga, refresh, false);
      // Nothing changes before the next blink phase (every 16 refreshes).
      const Micros next_phase = refresh_start_us((refresh / 16 + 1) * 16);
      const auto wake = since_end.wall_for(next_phase);
      const auto now = WallClock::now();
      if (now < redraw_until_) window_dirty_ = true;
      sleep_until(std::min(
          wake, now + (now < redraw_until_ ? monitor_period_ : std::chrono::milliseconds(250))));
    }
  }

  std::string program_;
  SDL_Window* window_;
  std::unique_ptr<FramePresenter> presenter_;
  AudioOutput audio_;
  RealTimePace pace_;

  WallClock::duration monitor_period_{};
  WallClock::time_point next_present_{};

  FrameTracker frames_;
  std::unique_ptr<DisplayConnection> connection_;
  bool window_dirty_ = true;
  WallClock::time_point redraw_until_{};
  bool kiosk_fullscreen_ = false;
  SDL_Rect windowed_{};  // the window's place and size before a kiosk fullscreen

  std::optional<RecordSize> record_size_;
  std::optional<int> record_fps_;
  std::unique_ptr<ScreenRecording> recording_;  // Shift+F12's, while it runs
  TakenName recording_name_;                    // its file's name, taken
  bool toggle_recording_ = false;

  std::deque<KeyStroke> live_input_;
  bool quit_ = false;
  bool closed_by_user_ = false;
  bool window_gone_ = false;
  bool ended_ = false;
  bool dismissed_ = false;
};

// A display to open a window on: one named, and SDL's video starting on it
// with a driver that shows something (offscreen and dummy draw nowhere).
Availability window_availability(const LaunchOptions&, std::string& why) {
  if (!display_named()) {
    why = kNoDisplay;
    return Availability::kNone;
  }
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return Availability::kHere;
  if (!start_video(why)) return Availability::kUnusable;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  return Availability::kHere;
}

std::unique_ptr<Frontend> make_window_host(const LaunchOptions& options,
                                           std::string_view program_name, std::string& error) {
  const std::string name(program_name);
  if (!display_named()) {
    error = kNoDisplay;
    return nullptr;
  }
  if (!start_video(error)) return nullptr;
  int w = 0, h = 0;
  initial_window_size(w, h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_HIDDEN;  // WindowHost makes it fullscreen
  SDL_Window* window =
      SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (window == nullptr) {
    error = std::string("no window: ") + SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, 320, 240);
  std::unique_ptr<FramePresenter> presenter = make_frame_presenter(window);
  if (!presenter) {
    error = std::string("nothing can draw in the window: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  // Now that the renderer is made: for OpenGL, SDL makes the X window anew.
  watch_x_display(window);
  return std::make_unique<WindowHost>(options, name, window, std::move(presenter));
}

}  // namespace

const HostEntry kWindowHost{"window", window_availability, make_window_host};

}  // namespace pc::host
