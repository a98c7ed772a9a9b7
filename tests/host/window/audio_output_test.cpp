// The window's sound against a sound card of the test's own, with its own
// clock: when a tone is heard against its moment, that it plays without a
// gap, and that the card is open only around the speaker's sound.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/host/window/audio_output.h"

namespace pc::host {
namespace {

using WallClock = RealTimePace::WallClock;
using Seconds = std::chrono::duration<double>;

constexpr int kRate = SpeakerSynth::kSampleRate;
constexpr double kBufferS = double(AudioOutput::kDeviceFrames) / kRate;
constexpr Micros kStretchUs = 7000;  // the host hands time over in these
const WallClock::time_point kStart = WallClock::time_point{} + std::chrono::hours(1);

// A card that asks for a buffer every `period`, from the moment it opens.
class FakeCard final : public AudioDevice {
 public:
  bool open(int, int frames, Pull pull) override {
    pull_ = std::move(pull);
    frames_ = static_cast<std::size_t>(frames);
    is_open_ = true;
    ++opens_;
    return true;
  }
  void close() override { is_open_ = false; }

  Pull pull_;
  std::size_t frames_ = 0;
  bool is_open_ = false;
  int opens_ = 0;
};

struct Heard {
  std::optional<double> first_s, last_s;  // wall time of the first and last sound
  int gaps = 0;                           // silent runs of 3 samples or more between
  int opens = 0;
};

// The host's side as the window runs it: the program changes the speaker at
// the starts of stretches; at each the host hands the settled history over
// and sleeps through the stretch while the card asks for its buffers.
Heard play(const std::vector<ToneChange>& program, Micros end_us, double speed,
           double card_speed = 1.0) {
  auto owned = std::make_unique<FakeCard>();
  FakeCard& card = *owned;
  AudioOutput output(speed, std::move(owned));
  RealTimePace pace(speed);
  pace.anchor(kStart, 0);
  output.open();
  const auto period =
      std::chrono::duration_cast<WallClock::duration>(Seconds(kBufferS / card_speed));
  WallClock::time_point next_pull = kStart;
  std::vector<ToneChange> history;
  std::vector<float> buffer;
  std::vector<std::pair<WallClock::time_point, std::vector<float>>> played;
  std::size_t next = 0;
  for (Micros a = 0; a < end_us; a += kStretchUs) {
    while (next < program.size() && program[next].t_us <= a) history.push_back(program[next++]);
    const bool was_open = card.is_open_;
    output.hand_over(history, a + kStretchUs, pace);
    if (!was_open && card.is_open_) next_pull = pace.wall_for(a);
    for (const auto until = pace.wall_for(a + kStretchUs); card.is_open_ && next_pull < until;
         next_pull += period) {
      buffer.assign(card.frames_, 1.0f);
      card.pull_(next_pull, buffer.data(), buffer.size());
      played.emplace_back(next_pull, buffer);
    }
  }
  Heard heard;
  heard.opens = card.opens_;
  int zeros = 0;
  for (const auto& [at, samples] : played) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const double t = Seconds(at - kStart).count() + double(i) / (kRate * card_speed);
      if (samples[i] == 0.0f) {
        ++zeros;
        continue;
      }
      if (heard.first_s && zeros >= 3) ++heard.gaps;
      zeros = 0;
      if (!heard.first_s) heard.first_s = t;
      heard.last_s = t;
    }
  }
  return heard;
}

TEST(AudioOutput, ATonePlaysWithinOneDeviceBufferOfItsMomentWithoutAGap) {
  const struct Case {
    const char* what;
    Micros on_us, off_us;
    double speed, card_speed;
    int opens;  // 2: closed over the silence before the tone, opened again for it
  } cases[] = {
      {"after a long silence", 3'003'000, 3'304'000, 1, 1, 2},
      {"soon after the start", 504'000, 805'000, 1, 1, 1},
      {"at --speed=4", 12'012'000, 13'216'000, 4, 1, 2},
      // 200 ppm off ours, as a cheap crystal may be.
      {"a card whose clock runs fast", 504'000, 2'002'000, 1, 1.0002, 1},
      {"a card whose clock runs slow", 504'000, 2'002'000, 1, 0.9998, 1},
  };
  for (const Case& c : cases) {
    const std::vector<ToneChange> program = {{c.on_us, 880}, {c.off_us, 0}};
    const Heard heard = play(program, c.off_us + 500'000, c.speed, c.card_speed);
    const double on_s = double(c.on_us) / 1e6 / c.speed, off_s = double(c.off_us) / 1e6 / c.speed;
    ASSERT_TRUE(heard.first_s) << c.what;
    EXPECT_GE(*heard.first_s, on_s) << c.what;
    EXPECT_LE(*heard.first_s, on_s + kBufferS + 1.0 / kRate) << c.what;
    // The fade after the end lasts half a millisecond.
    EXPECT_GE(*heard.last_s, off_s) << c.what;
    EXPECT_LE(*heard.last_s, off_s + kBufferS + 0.001) << c.what;
    EXPECT_EQ(heard.gaps, 0) << c.what;
    EXPECT_EQ(heard.opens, c.opens) << c.what;
  }
}

TEST(AudioOutput, ASilentRunClosesTheCardAfterTheLingerAndNeverOpensIt) {
  const Heard heard = play({}, 10'000'000, 1);
  EXPECT_FALSE(heard.first_s);
  EXPECT_EQ(heard.opens, 1);  // at the start only, to learn that there is one
}

}  // namespace
}  // namespace pc::host
