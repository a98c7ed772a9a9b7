// The window host: the emulated PC in an SDL2 window, in step with the wall
// clock: the glue of the window's pieces, SDL's start and the window
// (sdl_video.h), its events (window_events.h), its picture, presented at
// each refresh start as the monitor can show it (window_picture.h), sound
// (audio_output.h) and fullscreen (fullscreen.h).
//
// Time: emulated time t is due at the wall time base + (t - t_base) / speed
// (real_time.h). Each stretch of emulated time the Machine hands over is slept
// through until the wall clock reaches its end, input handled as it comes.
// While the program waits and nothing can change but blink phases, the host
// sleeps on to the first of what can (run/quiet_span.h) or the window's next
// event, and the Machine then goes through the stretches slept through in one
// go, every refresh and moment as before: at infoview's menu the host wakes a
// few times a second instead of at every refresh. When the host falls far
// behind (the process was stopped, a debugger), the base moves instead of
// racing to catch up.
//
// Keys: typed ahead into the BIOS buffer as they arrive (the shared table of
// keys/key_map.h), at the emulated time the wall clock had reached (a key
// that ends a long sleep waits for the Machine to get there).
// Ctrl+Break is Ctrl-Break; Alt+Enter and F11 toggle fullscreen; F12 writes a
// screenshot; Shift+F12 starts and stops a recording to a numbered MP4 beside
// the screenshots, from the next refresh on: a part added to the run
// (outputs/record/record_part.h).
//
// Closing the window ends the run at once with exit status 130, the shell's
// status for a run interrupted by its user (128 + SIGINT), distinct from the
// programs' own codes (0, 255) and the launcher's (2, 3, 4, 5); so does a
// window destroyed from outside or a lost connection to the display
// (x_display.h). SIGINT, SIGTERM and SIGHUP stop the run through the Run
// (stop_signals.h), with 128 + the signal. When the program ends by itself,
// the window shows its last screen with DOS's prompt after it until a key, a
// close or a stop signal.
#include "platform/host/window/window_host.h"

#include <SDL.h>

#include <chrono>
#include <deque>
#include <iostream>
#include <optional>
#include <string>

#include "platform/exit_status.h"
#include "platform/host/keys/key_stroke.h"
#include "platform/host/outputs/record/record_part.h"
#include "platform/host/run/quiet_span.h"
#include "platform/host/run/real_time.h"
#include "platform/host/run/run.h"
#include "platform/host/run/stop_signals.h"
#include "platform/host/window/audio_output.h"
#include "platform/host/window/fullscreen.h"
#include "platform/host/window/screenshots.h"
#include "platform/host/window/sdl_audio_device.h"
#include "platform/host/window/sdl_keys.h"
#include "platform/host/window/sdl_video.h"
#include "platform/host/window/window_events.h"
#include "platform/host/window/window_part.h"
#include "platform/host/window/window_picture.h"
#include "platform/host/window/x_display.h"
#include "platform/machine.h"

namespace pc::host {
namespace {

using WallClock = RealTimePace::WallClock;

constexpr auto kMaxLag = std::chrono::milliseconds(250);

class WindowHost final : public Frontend {
 public:
  WindowHost(const LaunchOptions& options, std::string program, SDL_Window* window,
             std::unique_ptr<FramePresenter> presenter)
      : program_(std::move(program)),
        window_(window),
        picture_(window, std::move(presenter)),
        audio_(options.speed, std::make_unique<SdlAudioDevice>()),
        pace_(options.speed),
        fullscreen_(window),
        events_(
            window, [this](const SDL_Event& event) { handle_event(event); },
            [this] { return stopping(); }),
        record_size_(options.record_size),
        record_fps_(options.record_fps) {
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
    picture_.close();
    // A window destroyed from outside is left to the process's end: closing
    // the display would first put Xlib's own error handler back, which ends
    // the process over the errors still due about the window.
    if (x_window_gone()) return;
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  void start(Machine& machine) override {
    pace_.anchor(WallClock::now(), machine.now_us());
    picture_.show_if_changed(machine.vga, machine.refresh(), true);
  }

  void pass_time(Machine& machine, Micros to_us) override {
    if (quiet_.slept_through(to_us)) return;
    Micros until = to_us;
    if (live_input_.empty() && picture_.settled(WallClock::now()))
      until = quiet_.until(machine, to_us, run()->next_event_us(machine, machine.now_us()));
    audio_.hand_over(machine.speaker.history(), until, pace_);
    const auto target = pace_.wall_for(to_us);
    if (until == to_us && pace_.may_run_ahead(target, WallClock::now())) return;
    // Nothing can change before `until` but what the window's events bring:
    // the first of them ends the sleep, at least the stretch's own passes.
    const auto wake = pace_.wall_for(until);
    if (until > to_us) events_.sleep_until_events(wake);
    events_.sleep_until(target);
    if (quit_) stop();  // a stop signal: the Run stops the run at its next wait
    const auto now = WallClock::now();
    if (now - std::min(wake, std::max(target, now)) > kMaxLag) {
      pace_.anchor(now, until);
      audio_.hand_over(machine.speaker.history(), until, pace_);
    }
    quiet_.woke(until, pace_.emulated_at(now));
    pace_.woke(now);
  }

  void on_time(Machine& machine) override {
    if (quiet_.keys_due(machine)) type_live_input(machine);
  }

  void on_refresh(Machine& machine) override {
    if (quiet_.unchanged_now(machine) && picture_.settled(WallClock::now())) return;
    if (picture_.on_refresh(machine.vga, machine.refresh()))
      quiet_.looked(machine, picture_.next_change());
  }

  // Events are read, but the keys wait for on_time() and a close for
  // pass_time(): a trace of the run then shows each at the step of its
  // moment where a replay can meet it again (run.h).
  void poll_key(Machine&) override { events_.drain_if_due(); }

  bool wait_for_key(Machine& machine, std::string&) override {
    while (machine.keyboard.empty()) machine.wait_until(next_refresh_start_us(machine.now_us()));
    return true;
  }

  // The run's files are written (the 'end' shots show the screen as the
  // program left it, without the prompt): DOS's prompt follows, and the
  // window stays until it is dismissed.
  void end(Machine& machine, const RunEnd& end) override {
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

  void handle_event(const SDL_Event& event) {
    picture_.on_event(event);
    switch (event.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_by_user_ = quit_ = true;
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
        write_screenshot(picture_.shown(), program_);
        return;
      case HostKey::kRecord:
        if (!ended_) press_recording_key();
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
    fullscreen_.toggle();
    picture_.window_changed();
  }

  // The recording key's part, added to the run at the first press (which
  // loads the recordings' part); each press starts or ends a recording.
  void press_recording_key() {
    if (recording_key_ == nullptr) {
      // Each recording's name is taken exclusively, held until the next;
      // none taken: no recording, and why.
      auto next_file = [this] {
        std::string error;
        if (take_numbered_name(recording_name_, "", program_, ".mp4", error))
          return shown_path(recording_name_.path());
        std::cerr << program_ << ": recording not started: " << error << '\n';
        return std::string();
      };
      std::string error;
      std::unique_ptr<RecordingKey> key = make_recording_key(
          {program_, std::move(next_file), record_size_, record_fps_, "Shift+F12"}, error);
      if (!key) {
        std::cerr << program_ << ": recording not started: " << error << '\n';
        return;
      }
      recording_key_ = key.get();
      run()->add(std::move(key));
    }
    recording_key_->press();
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
    picture_.mark_dirty();
    while (!dismissed_ && !stopping()) {
      const std::uint64_t refresh = refresh_at(since_end.emulated_at(WallClock::now()));
      picture_.show_if_changed(machine.vga, refresh, false);
      // Nothing changes before the next blink phase (every 16 refreshes).
      const Micros next_phase = refresh_start_us((refresh / 16 + 1) * 16);
      const auto wake = since_end.wall_for(next_phase);
      events_.sleep_until(std::min(wake, picture_.next_look(WallClock::now())));
    }
  }

  std::string program_;
  SDL_Window* window_;
  WindowPicture picture_;
  AudioOutput audio_;
  RealTimePace pace_;
  WindowFullscreen fullscreen_;
  WindowEvents events_;
  QuietSpan quiet_;

  std::optional<RecordSize> record_size_;
  std::optional<int> record_fps_;
  RecordingKey* recording_key_ = nullptr;  // the run's, from the first Shift+F12 on
  TakenName recording_name_;               // the name of its latest recording

  std::deque<KeyStroke> live_input_;
  bool quit_ = false;
  bool closed_by_user_ = false;
  bool window_gone_ = false;
  bool ended_ = false;
  bool dismissed_ = false;
};

std::unique_ptr<Frontend> make_window_host(const LaunchOptions& options,
                                           std::string_view program_name, std::string& error) {
  const std::string name(program_name);
  OpenWindow open = open_window(name, options.fullscreen, error);  // WindowHost shows it
  if (open.window == nullptr) return nullptr;
  return std::make_unique<WindowHost>(options, name, open.window, std::move(open.presenter));
}

}  // namespace

const HostEntry kWindowHost{"window", window_availability, make_window_host};

}  // namespace pc::host

ZEL_OPTIONAL_PART(window, pc::host::kWindowPart, pc::host::kWindowHost)
