/*
 * Connects the player's state to the window while a run is paused or on its way to a moment.
 * Holding is a loop that sleeps in the window's events, whose handler passes keys to the player,
 * and then lets the player act on them. Running on skips the pacing and reads events only at
 * intervals.
 */
#include "platform/host/window/window_player.h"

#include <chrono>
#include <optional>

#include "platform/exit_status.h"
#include "platform/host/run/real_time_core.h"
#include "platform/host/run/stop_signals.h"
#include "platform/host/window/sdl_keys.h"
#include "platform/host/window/window_close.h"
#include "platform/host/window/window_events.h"
#include "platform/host/window/window_picture.h"
#include "platform/machine.h"

namespace pc::host {
namespace {

using WallClock = RealTimeCore::WallClock;

// A minute goes by in a few thousand stretches.
constexpr auto kDrainWhileRunningOn = std::chrono::milliseconds(10);

}  // namespace

bool WindowPlayer::pause_key(const SDL_Keysym& keysym, bool repeat) {
  // With Ctrl the key is left to the caller, which maps it to Ctrl-Break.
  if (repeat || pc_key(keysym) != PcKey::kPause || (keysym.mod & KMOD_CTRL) != 0) return false;
  player_.pause_key();
  return true;
}

void WindowPlayer::hold(Machine& machine) {
  // Forced, since refreshes passed while running on were not shown.
  picture_.show_if_changed(machine.vga, machine.refresh(), true);
  core_.looked(machine, picture_.next_change());
  show_moment();
  // The sleep is the loop's step, so the first pass acts before any waiting.
  for (;; events_.sleep_until_events(picture_.next_look(WallClock::now()))) {
    close_.stop_if_quit();
    if (const int signal = StopSignals::pending())
      throw RunStopped{kExitSignalBase + signal, StopSignals::describe(signal)};
    if (!picture_.settled(WallClock::now()))
      picture_.show_if_changed(machine.vga, machine.refresh(), false);
    // Moves pressed on the way here first.
    if (player_.play_moves([this] { show_moment(); },
                           [&] {
                             show_program();
                             core_.resume(machine);
                           }))
      return;
  }
}

bool WindowPlayer::runs_through(Micros to_us) {
  if (!player_.running_on(to_us)) return false;
  // A drain at 100 ms lets stretches pass unread until 110 ms.
  if (const auto now = WallClock::now(); now >= next_drain_) {
    next_drain_ = now + kDrainWhileRunningOn;
    events_.drain_if_due();
    close_.stop_if_quit();
  }
  return true;
}

}  // namespace pc::host
