// The window's player (run/player.h): the Pause key pauses and goes on;
// while held the window's title says the moment and the window shows its
// picture (blink phases too) until the player goes on or runs on; on the way
// to a moment the window's events are read now and then only.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/clock.h"
#include "platform/host/run/player.h"
#include "platform/host/run/real_time.h"

namespace pc::host {

class RealTimeCore;
class WindowClose;
class WindowEvents;
class WindowPicture;

class WindowPlayer {
 public:
  WindowPlayer(Player& player, SDL_Window* window, const std::string& program,
               WindowPicture& picture, WindowEvents& events, RealTimeCore& core, WindowClose& close)
      : player_(player),
        window_(window),
        program_(program),
        picture_(picture),
        events_(events),
        core_(core),
        close_(close) {}

  // A key pressed: true when it was the Pause key (without Ctrl), for the player.
  bool pause_key(const SDL_Keysym& keysym, bool repeat);

  // Held at the moment the player stands at until it goes on (the window's
  // own title back, emulated time resumed) or runs on; a seek back throws
  // RunRestart.
  void hold(Machine& machine);
  // Whether the stretch up to `to_us` is run through on the way to a moment.
  bool runs_through(Micros to_us);

  // The program's name as the window's title.
  void show_program() { SDL_SetWindowTitle(window_, program_.c_str()); }

 private:
  void show_moment() { SDL_SetWindowTitle(window_, player_.title(program_).c_str()); }

  Player& player_;
  SDL_Window* const window_;
  const std::string& program_;
  WindowPicture& picture_;
  WindowEvents& events_;
  RealTimeCore& core_;
  WindowClose& close_;
  RealTimePace::WallClock::time_point next_drain_{};  // running on: when events are read next
};

}  // namespace pc::host
