// How emulated time passes for a real-time host (window, terminal, page):
// pacing against the wall clock (real_time.h), the lag rule, how far the host
// may sleep (quiet_span.h), and the last screen held after the end. A host
// owns only its device (a RealTimeDevice: how it sleeps, its input, its sound)
// and calls the core from its Frontend:
//   start()         anchor();
//   pass_time()     pass_time() (with the run's next event);
//   on_time()       type the user's keys only when keys_due();
//   on_refresh()    nothing when picture_holds(), else look and looked();
//   wait_for_key()  key_wait_step() until a key is in the buffer;
//   end()           hold_end() until the user dismisses the last screen;
// and, going on after emulated time stood still (a hidden page, a stopped
// process, a pause), resume(): the pace starts anew, no lag is made up.
// What a program drew before it waits is shown before the host sleeps: a
// sleep past the stretch at hand needs a look at the display made after the
// program's last change, and a key wait goes a refresh at a time until then.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "platform/host/run/quiet_span.h"
#include "platform/host/run/real_time.h"

namespace pc {
class Machine;
}

namespace pc::host {

// How a device's sleep ended.
enum class Woken {
  kTimeUp,  // the wall clock reached the target
  kInput,   // input came (a key, a resize, the page shown again): the host looks at it
  kStop,    // the run is to stop (a close, a stop signal): pass_time returns at once
};

class RealTimeDevice {
 public:
  using WallClock = RealTimePace::WallClock;
  virtual ~RealTimeDevice() = default;

  // Sleeps until `target` at most, reading input as it comes. May throw
  // RunStopped.
  virtual Woken sleep_until(Machine& machine, WallClock::time_point target) = 0;
  // Something to see to before a long sleep (keys to type, output on its
  // way, a window still settling): the host sleeps only to the stretch's end.
  virtual bool busy() const { return false; }
  // The speaker's history up to `until_us` is settled; `silent`: the stretch
  // past the one at hand is slept through with the speaker off.
  virtual void sound_until(Machine&, Micros /*until_us*/, bool /*silent*/) {}
  // Emulated time jumped to `until_us` on the wall clock (the lag rule): the
  // sound before it is dropped.
  virtual void sound_jumped(Machine&, Micros /*until_us*/) {}
};

class RealTimeCore {
 public:
  using WallClock = RealTimePace::WallClock;

  // Woken this much later than due (a stopped process, a debugger, a
  // browser's throttled tab), emulated time goes on from where it stands
  // instead of racing to catch up.
  static constexpr auto kMaxLag = std::chrono::milliseconds(250);
  // Stretches due within this from now are not slept one by one: emulated
  // time runs that little ahead and the next sleep takes it back.
  static constexpr auto kRunAhead = RealTimePace::kRunAhead;

  // `run_ahead`: a device whose shortest sleep is longer (a browser's timers).
  RealTimeCore(double speed, RealTimeDevice& device, WallClock::duration run_ahead = kRunAhead)
      : pace_(speed, run_ahead), device_(device) {}

  // The program is about to start: emulated time now is now on the wall clock.
  void anchor(const Machine& machine);

  // Emulated time moves to `to_us`: sleeps until the wall clock reaches it,
  // or, when nothing shown can change before, on to the first moment that
  // can; the stretches slept through then pass in one go.
  void pass_time(Machine& machine, Micros to_us, Micros next_event_us);

  // Keys that came during a sleep are typed once the Machine has reached the
  // moment they came at.
  bool keys_due(const Machine& machine) const { return quiet_.keys_due(machine); }
  // The refresh starting now shows the picture last looked at.
  bool picture_holds(const Machine& machine) const { return quiet_.unchanged_now(machine); }
  // The host looked at the display at this refresh; left alone, the picture
  // next changes at refresh `next_change` (picture_changes.h).
  void looked(const Machine& machine, std::uint64_t next_change) {
    quiet_.looked(machine, next_change);
  }

  // One step of a key wait with no script to type from: to the next refresh
  // start, where the host looks at what the program drew.
  static void key_wait_step(Machine& machine);

  // Emulated time stood still (a hidden page, a stopped process, a pause):
  // it goes on from `emulated_us` (default: the Machine's) as of now, with
  // no lag to make up.
  void resume(const Machine& machine);
  void resume_at(Micros emulated_us);

  // After the end: the last screen stays, its blink phases going on from
  // now, the Machine's clock standing, until `done()`. `show(refresh)` shows
  // the picture at that refresh and returns the refresh at which it next
  // changes (kNoPictureChange: none); `sleep(wake)` sleeps until the wall
  // time `wake` or input.
  void hold_end(Machine& machine, const std::function<bool()>& done,
                const std::function<std::uint64_t(std::uint64_t)>& show,
                const std::function<void(WallClock::time_point)>& sleep) const;

  // How far emulation is behind the wall clock at `now` (zero when ahead).
  WallClock::duration behind(const Machine& machine, WallClock::time_point now) const;
  const RealTimePace& pace() const { return pace_; }

 private:
  RealTimePace pace_;
  QuietSpan quiet_;
  RealTimeDevice& device_;
};

}  // namespace pc::host
