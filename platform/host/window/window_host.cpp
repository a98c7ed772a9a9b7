// The window host: the emulated PC in an SDL2 window, glue of the window's
// pieces: SDL's start and the window (sdl_video.h), its events
// (window_events.h), its picture (window_picture.h), sound (audio_output.h)
// and fullscreen (fullscreen.h). Time passes as the real-time core says
// (run/real_time_core.h); the window sleeps in its events' poll.
// Closing the window, or losing it (x_display.h), ends the run with status
// 130 (128 + SIGINT), apart from the programs' and the launcher's codes.
#include "platform/host/window/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <iostream>
#include <optional>
#include <string>

#include "platform/exit_status.h"
#include "platform/host/keys/key_stroke.h"
#include "platform/host/outputs/record/record_part.h"
#include "platform/host/run/real_time_core.h"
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

class WindowHost final : public Frontend, private RealTimeDevice {
 public:
  WindowHost(const LaunchOptions& options, std::string program, SDL_Window* window,
             std::unique_ptr<FramePresenter> presenter)
      : program_(std::move(program)),
        window_(window),
        picture_(window, std::move(presenter)),
        audio_(options.speed, std::make_unique<SdlAudioDevice>()),
        core_(options.speed, *this),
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
    core_.anchor(machine);
    picture_.show_if_changed(machine.vga, machine.refresh(), true);
  }

  void pass_time(Machine& machine, Micros to_us) override {
    core_.pass_time(machine, to_us, run()->next_event_us(machine, machine.now_us()));
    if (quit_) stop();  // a stop signal: the Run stops the run at its next wait
  }

  void on_time(Machine& machine) override {
    if (core_.keys_due(machine)) type_live_input(machine);
  }

  void on_refresh(Machine& machine) override {
    if (core_.picture_holds(machine) && picture_.settled(WallClock::now())) return;
    if (picture_.on_refresh(machine.vga, machine.refresh()))
      core_.looked(machine, picture_.next_change());
  }

  // Events are read, but the keys wait for on_time() and a close for
  // pass_time(): a trace of the run then shows each at the step of its
  // moment where a replay can meet it again (run.h).
  void poll_key(Machine&) override { events_.drain_if_due(); }

  bool wait_for_key(Machine& machine, std::string&) override {
    while (machine.keyboard.empty()) RealTimeCore::key_wait_step(machine);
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
  // The device: a sleep on the window's events.
  Woken sleep_until(Machine&, WallClock::time_point target) override {
    if (events_.sleep_until_events(target)) return stopping() ? Woken::kStop : Woken::kInput;
    return stopping() ? Woken::kStop : Woken::kTimeUp;
  }
  bool busy() const override { return !live_input_.empty() || !picture_.settled(WallClock::now()); }
  void sound_until(Machine& machine, Micros until_us, bool) override {
    audio_.hand_over(machine.speaker.history(), until_us, core_.pace());
  }
  void sound_jumped(Machine& machine, Micros until_us) override {
    audio_.hand_over(machine.speaker.history(), until_us, core_.pace());
  }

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

  // Ctrl+Break is Ctrl-Break; Alt+Enter and F11 toggle fullscreen; F12 writes
  // a screenshot; Shift+F12 starts and stops a recording. After the end, any
  // other key dismisses the last screen.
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

  // The program has ended: the last screen and the prompt stay until a key
  // pressed from now on (not one held or typed ahead), a close or a stop.
  void wait_for_dismissal(Machine& machine) {
    ended_ = true;
    live_input_.clear();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    picture_.mark_dirty();
    core_.hold_end(
        machine, [this] { return dismissed_ || stopping(); },
        [this, &machine](std::uint64_t refresh) {
          picture_.show_if_changed(machine.vga, refresh, false);
          return picture_.next_change();
        },
        [this](WallClock::time_point wake) {
          events_.sleep_until_events(std::min(wake, picture_.next_look(WallClock::now())));
        });
  }

  std::string program_;
  SDL_Window* window_;
  WindowPicture picture_;
  AudioOutput audio_;
  RealTimeCore core_;
  WindowFullscreen fullscreen_;
  WindowEvents events_;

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
