// The real-time core with a device that sleeps for real (at a high speed, so
// that emulated seconds are milliseconds): what a program drew before it
// waits for a key is looked at before a long sleep, and emulated time goes on
// from where it stands after a stall or a pause instead of racing.
#include "platform/host/run/real_time_core.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/host/picture/picture_changes.h"
#include "platform/machine.h"

namespace pc::host {
namespace {

using WallClock = RealTimeCore::WallClock;

class Device final : public RealTimeDevice {
 public:
  Woken sleep_until(Machine&, WallClock::time_point target) override {
    sleeps.push_back(target);
    std::this_thread::sleep_until(target + stall);
    stall = {};
    return Woken::kTimeUp;
  }
  std::vector<WallClock::time_point> sleeps;
  WallClock::duration stall{};  // the next sleep overruns by this much
};

// Looks at every refresh whose picture may have changed; a still picture.
class Host final : public MachineHost {
 public:
  explicit Host(double speed) : core(speed, device) {}
  void pass_time(Machine& machine, Micros to_us) override {
    core.pass_time(machine, to_us, kNever);
  }
  Micros next_event_us(const Machine&, Micros) override { return kNever; }
  void on_time(Machine&) override {}
  void on_refresh(Machine& machine) override {
    if (core.picture_holds(machine)) return;
    looks.push_back(machine.now_us());
    core.looked(machine, kNoPictureChange);
  }
  void want_key(Machine& machine) override {
    for (int i = 0; i < 3; ++i) RealTimeCore::key_wait_step(machine);
    machine.type_key({13, 28});
  }
  void poll_key(Machine&) override {}

  Device device;
  RealTimeCore core;
  std::vector<Micros> looks;
};

TEST(RealTimeCore, AKeyWaitSleepsLongOnlyOnceTheHostHasLookedAtWhatTheProgramDrew) {
  Machine machine;
  Host host(100);
  machine.host = &host;
  host.core.anchor(machine);
  machine.wait_until(refresh_start_us(2));  // the program at a screen, looked at
  machine.type_key({13, 28});               // a key ends a wait; the program reads it, draws
  machine.wait_key();
  host.looks.clear();
  machine.wait_key();  // and waits for the next key
  ASSERT_FALSE(host.looks.empty());
  EXPECT_EQ(host.looks[0], refresh_start_us(3)) << "the first refresh start after the key";
  const Micros looked_us = host.looks[0];
  bool slept_long = false;
  for (const WallClock::time_point sleep : host.device.sleeps) {
    const Micros until_us = host.core.pace().emulated_at(sleep);
    if (until_us <= looked_us + 1) continue;
    EXPECT_GE(until_us + 1, refresh_start_us(3 + QuietSpan::kMaxRefreshes))
        << "a sleep past the look's refresh is the quiet span's";
    slept_long = true;
  }
  EXPECT_TRUE(slept_long) << "at rest, once looked at, the host sleeps long";
}

TEST(RealTimeCore, EmulatedTimeGoesOnFromWhereItStandsAfterAStallOrAPause) {
  Machine machine;
  Host host(1);
  machine.host = &host;
  host.core.anchor(machine);
  // A sleep woken 300 ms late (a stopped process): the anchor moves.
  host.device.stall = std::chrono::milliseconds(300);
  machine.wait_until(refresh_start_us(1));
  EXPECT_LT(host.core.behind(machine, WallClock::now()), RealTimeCore::kMaxLag / 2);
  // Emulated time stood still for 100 ms (a pause): resume() starts anew.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_GE(host.core.behind(machine, WallClock::now()), std::chrono::milliseconds(100));
  host.core.resume(machine);
  EXPECT_LT(host.core.behind(machine, WallClock::now()), std::chrono::milliseconds(50));
}

// A host anchored ahead of the Machine (job control goes on from the moment
// the wall clock had reached): the Machine's earlier moments are due before
// the anchor's wall time, not at a wrapped-around one.
TEST(RealTimePace, AMomentBeforeTheAnchorIsDueBeforeItsWallTime) {
  RealTimePace pace(2.0);
  const WallClock::time_point wall = WallClock::now();
  pace.anchor(wall, 10'000'000);
  EXPECT_EQ(pace.wall_for(10'000'000), wall);
  EXPECT_EQ(pace.wall_for(9'000'000), wall - std::chrono::milliseconds(500));
  EXPECT_EQ(pace.wall_for(12'000'000), wall + std::chrono::seconds(1));
}

}  // namespace
}  // namespace pc::host
