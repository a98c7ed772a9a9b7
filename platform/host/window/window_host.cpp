// The window host: the emulated PC in an SDL2 window, glue of the window's
// pieces (sdl_video.h, window_events.h, window_picture.h, audio_output.h,
// fullscreen.h, window_close.h, window_player.h, display_sync.h). Time passes
// as the real-time core says (run/real_time_core.h); the window sleeps in its
// events' poll. A seek back runs the program anew in this same window.
#include "platform/host/window/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <string>

#include "platform/host/keys/key_stroke.h"
#include "platform/host/run/player.h"
#include "platform/host/run/real_time_core.h"
#include "platform/host/run/run.h"
#include "platform/host/window/audio_output.h"
#include "platform/host/window/display_sync.h"
#include "platform/host/window/fullscreen.h"
#include "platform/host/window/screenshots.h"
#include "platform/host/window/sdl_audio_device.h"
#include "platform/host/window/sdl_keys.h"
#include "platform/host/window/sdl_video.h"
#include "platform/host/window/window_close.h"
#include "platform/host/window/window_events.h"
#include "platform/host/window/window_part.h"
#include "platform/host/window/window_picture.h"
#include "platform/host/window/window_player.h"
#include "platform/host/window/window_recording.h"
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
        sync_(options, picture_),
        audio_(sync_.speed(), std::make_unique<SdlAudioDevice>()),
        core_(sync_.speed(), *this),
        fullscreen_(window),
        events_(
            window, [this](const SDL_Event& event) { handle_event(event); },
            [this] { return close_.stopping(); }),
        recording_(options, program_),
        player_(back_refused_for(options)),
        window_player_(player_, window, program_, picture_, events_, core_, close_) {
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
    // A fresh run of the player's shows nothing until its moment.
    if (player_.start(machine)) {
      audio_.start_afresh();
      return;
    }
    picture_.show_if_changed(machine.vga, machine.refresh(), true);
  }

  void pass_time(Machine& machine, Micros to_us) override {
    if (player_.holds_here(machine, core_.keys_due(machine))) hold(machine);
    if (window_player_.runs_through(to_us)) return;
    if (sync_.on()) {
      // The frames pace the run (on_refresh): the sound is handed on as it is made.
      audio_.hand_over(machine.speaker.history(), to_us, core_.pace());
      events_.drain_if_due();
      if (close_.stopping()) close_.stop();
      return;
    }
    core_.pass_time(machine, to_us, run()->next_event_us(machine, machine.now_us()));
    if (close_.quit()) close_.stop();  // a stop signal: the Run stops the run at its next wait
  }

  void on_time(Machine& machine) override {
    if (player_.running_on())
      live_input_.clear();  // not the run's: it goes to a moment with the keys it took
    else if (core_.keys_due(machine))
      type_live_input(machine);
  }

  void on_refresh(Machine& machine) override {
    if (player_.running_on()) return;
    if (sync_.on()) {
      // This refresh in a frame of the display's own, waited for; emulated
      // time stands at the refresh start as of now, for the sound.
      picture_.show_if_changed(machine.vga, machine.refresh(), true);
      sync_.wait_for_frame(events_);
      core_.resume(machine);
      return;
    }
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
    window_player_.show_program();  // ended on the way to a moment
    if (!close_.quit() && !end.stopped) {
      end.show_prompt();
      wait_for_dismissal(machine);
    }
  }

 private:
  // The device: a sleep on the window's events.
  Woken sleep_until(Machine&, WallClock::time_point target) override {
    if (events_.sleep_until_events(target)) return close_.stopping() ? Woken::kStop : Woken::kInput;
    return close_.stopping() ? Woken::kStop : Woken::kTimeUp;
  }
  bool busy() const override { return !live_input_.empty() || !picture_.settled(WallClock::now()); }
  void sound_until(Machine& machine, Micros until_us, bool) override {
    audio_.hand_over(machine.speaker.history(), until_us, core_.pace());
  }
  void sound_jumped(Machine& machine, Micros until_us) override {
    audio_.hand_over(machine.speaker.history(), until_us, core_.pace());
  }

  // Held at the moment the player stands at: no sound, no keys for the
  // program (window_player.h).
  void hold(Machine& machine) {
    audio_.pause();
    live_input_.clear();
    window_player_.hold(machine);
  }

  // A key for the program, or the player's while it has them.
  void key_typed(const KeyStroke& stroke) {
    if (player_.has_keys())
      player_.key(stroke);
    else
      live_input_.push_back(stroke);
  }

  void handle_event(const SDL_Event& event) {
    picture_.on_event(event);
    close_.on_event(event);
    switch (event.type) {
      case SDL_KEYDOWN:
        on_key_down(event.key.keysym, event.key.repeat != 0);
        break;
      case SDL_TEXTINPUT:
        if (!ended_) {
          if (auto key = map_text_input(event.text.text, static_cast<Uint16>(SDL_GetModState())))
            key_typed(KeyStroke{false, *key});
        }
        break;
      default:
        break;
    }
  }

  // Ctrl+Break is Ctrl-Break; Pause pauses and goes on; Alt+Enter and F11
  // toggle fullscreen; F12 writes a screenshot; Shift+F12 starts and stops a
  // recording. After the end, any other key dismisses the last screen.
  void on_key_down(const SDL_Keysym& keysym, bool repeat) {
    if (!ended_ && window_player_.pause_key(keysym, repeat)) return;
    const KeyDownAction action = map_key_down(keysym);
    switch (action.host) {
      case HostKey::kToggleFullscreen:
        toggle_fullscreen();
        return;
      case HostKey::kScreenshot:
        write_screenshot(picture_.shown(), program_);
        return;
      case HostKey::kRecord:
        if (!ended_) recording_.press(*run(), player_);
        return;
      case HostKey::kCtrlBreak:
        if (ended_)
          dismissed_ = true;
        else
          key_typed(KeyStroke{true, {}});
        return;
      case HostKey::kNone:
        break;
    }
    if (ended_) {
      if (!repeat && !is_modifier_key(pc_key(keysym))) dismissed_ = true;
      return;
    }
    if (action.key) key_typed(KeyStroke{false, *action.key});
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

  // The program has ended: the last screen and the prompt stay until a key
  // pressed from now on (not one held or typed ahead), a close or a stop.
  void wait_for_dismissal(Machine& machine) {
    ended_ = true;
    live_input_.clear();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    picture_.mark_dirty();
    core_.hold_end(
        machine, [this] { return dismissed_ || close_.stopping(); },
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
  DisplayPace sync_;
  AudioOutput audio_;
  RealTimeCore core_;
  WindowFullscreen fullscreen_;
  WindowClose close_;
  WindowEvents events_;
  WindowRecording recording_;
  Player player_;
  WindowPlayer window_player_;
  std::deque<KeyStroke> live_input_;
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
