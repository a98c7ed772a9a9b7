// A host's recording key (the window's Shift+F12) as a part added to a run
// that goes on: each press starts or ends a recording at the next refresh
// start, and the run's end ends the one under way. Read back as GIFs.
#include "platform/host/outputs/record/recording_key.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/host/headless/headless_host.h"
#include "platform/host/run/run.h"
#include "platform/services.h"
#include "tests/host/outputs/record/media_reader.h"
#include "tests/host/temp_dir.h"

namespace pc::host {
namespace {

constexpr Micros kMs = 1000;

class RecordingKeyTest : public test::TempDirTest {
 protected:
  // How long the GIF lasts, by its frames' delays.
  Micros length_us(const std::string& name) {
    std::string error;
    const std::vector<record_test::GifFrame> frames = record_test::read_gif(path(name), error);
    EXPECT_FALSE(frames.empty()) << name << ": " << error;
    Micros total_us = 0;
    for (const auto& frame : frames) total_us += static_cast<Micros>(frame.delay_cs) * 10 * kMs;
    return total_us;
  }
};

TEST_F(RecordingKeyTest, EachPressStartsOrEndsARecordingAndTheRunsEndEndsTheLast) {
  Services services;
  Machine& machine = services.machine;
  host::Run run(make_headless_host(), {}, "test");
  machine.host = &run;
  services.power_on("test");
  run.start(machine);
  int files = 0;
  auto key = std::make_unique<KeyRecording>(
      RecordingKeySettings{"test", [&] { return path("key-" + std::to_string(++files) + ".gif"); },
                           RecordSize{64, 48}, std::nullopt, "K"});
  RecordingKey& presses = *key;
  machine.delay_us(100 * kMs);
  run.add(std::move(key));  // the run goes on

  presses.press();
  machine.delay_us(300 * kMs);
  presses.press();
  machine.delay_us(200 * kMs);
  presses.press();
  machine.delay_us(150 * kMs);
  EXPECT_EQ(run.finish(services, 0, false), 0);
  machine.host = nullptr;

  EXPECT_EQ(files, 2);
  // From the refresh after one press to the refresh after the next (a
  // refresh is 14 ms; a GIF's delays are in hundredths).
  EXPECT_NEAR(length_us("key-1.gif"), 300 * kMs, 25 * kMs);
  EXPECT_NEAR(length_us("key-2.gif"), 150 * kMs, 25 * kMs);
}

// A host that reads its events late hands over two presses between two
// refreshes: the one ends the recording, the other starts the next.
TEST_F(RecordingKeyTest, TwoPressesBeforeOneRefreshEndOneRecordingAndStartTheNext) {
  Services services;
  Machine& machine = services.machine;
  host::Run run(make_headless_host(), {}, "test");
  machine.host = &run;
  services.power_on("test");
  run.start(machine);
  int files = 0;
  auto key = std::make_unique<KeyRecording>(
      RecordingKeySettings{"test", [&] { return path("key-" + std::to_string(++files) + ".gif"); },
                           RecordSize{64, 48}, std::nullopt, "K"});
  RecordingKey& presses = *key;
  run.add(std::move(key));
  presses.press();
  machine.delay_us(300 * kMs);
  presses.press();
  presses.press();
  machine.delay_us(200 * kMs);
  EXPECT_EQ(run.finish(services, 0, false), 0);
  machine.host = nullptr;

  EXPECT_EQ(files, 2);
  EXPECT_NEAR(length_us("key-1.gif"), 300 * kMs, 25 * kMs);
  EXPECT_NEAR(length_us("key-2.gif"), 200 * kMs, 25 * kMs);
}

}  // namespace
}  // namespace pc::host
