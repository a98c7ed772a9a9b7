// How far a real-time host may sleep: the picture's next change while the
// adapter is left alone, and the span that ends at the first of that change,
// the program's wait's end, the run's next event, a typed key or a sound.
#include "platform/host/run/quiet_span.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/bios.h"
#include "platform/host/picture/picture_changes.h"
#include "platform/services.h"

namespace pc::host {
namespace {

TEST(NextPictureChange, IsTheNextBlinkPhaseOfWhatBlinksOnThePage) {
  Services services;
  services.power_on("test");
  Vga& vga = services.machine.vga;
  const struct Case {
    const char* what;
    std::uint8_t attr;  // of cell 0
    bool cursor;
    std::uint64_t refresh, want;
  } cases[] = {
      {"the cursor", 0x07, true, 5, 16},
      {"the cursor, at a phase's start", 0x07, true, 16, 32},
      {"a blinking cell", 0x87, false, 5, 32},
      {"both", 0x87, true, 40, 48},
      {"nothing blinks", 0x07, false, 5, kNoPictureChange},
      {"a blinking cell with its foreground as its background", 0xF7, false, 5, kNoPictureChange},
  };
  for (const Case& c : cases) {
    vga.text[1] = c.attr;
    int10_set_cursor_shape(services, c.cursor ? 0x06 : 0x20, 0x07);
    TextScreen screen;
    resolve_text_screen(vga, c.refresh, screen);
    EXPECT_EQ(next_picture_change(false, screen, c.refresh), c.want) << c.what;
  }
  EXPECT_EQ(next_picture_change(true, TextScreen{}, 5), kNoPictureChange) << "256 colours";
  // A terminal's own cursor blinks by itself: only the blinking cell counts.
  vga.text[1] = 0x87;
  int10_set_cursor_shape(services, 0x06, 0x07);
  TextScreen screen;
  resolve_text_screen(vga, 5, screen);
  EXPECT_EQ(next_picture_change(false, screen, 5, false), 32u) << "a terminal's cursor";
}

// A host that looks at every refresh (the picture next changing at the next
// multiple of 16) and notes, for each stretch, how far it might sleep.
class Sleeper final : public MachineHost {
 public:
  void pass_time(Machine& machine, Micros to_us) override {
    spans.push_back({to_us, quiet.until(machine, to_us, next_event_us_)});
    if (during) during(machine, to_us);
  }
  Micros next_event_us(const Machine&, Micros) override { return next_event_us_; }
  void on_time(Machine&) override {}
  void on_refresh(Machine& machine) override {
    quiet.looked(machine, still ? kNoPictureChange : (machine.refresh() / 16 + 1) * 16);
  }
  void want_key(Machine& machine) override {
    while (machine.keyboard.empty()) machine.wait_until(next_refresh_start_us(machine.now_us()));
  }
  void poll_key(Machine&) override {}

  struct Span {
    Micros to_us, until_us;
  };
  QuietSpan quiet;
  std::vector<Span> spans;
  Micros next_event_us_ = kNever;
  bool still = false;  // the picture never changes
  std::function<void(Machine&, Micros)> during;
};

class QuietSpanTest : public ::testing::Test {
 protected:
  QuietSpanTest() { machine_.host = &host_; }
  Machine machine_;
  Sleeper host_;
};

TEST_F(QuietSpanTest, ADelayIsSleptThroughToThePicturesNextChangeOrTheDelaysEnd) {
  const Micros end = refresh_start_us(40) + 500;
  machine_.wait_until(end);
  ASSERT_GE(host_.spans.size(), 3u);
  EXPECT_EQ(host_.spans[0].until_us, host_.spans[0].to_us);  // no look yet
  for (std::size_t i = 1; i < host_.spans.size(); ++i) {
    const Micros to = host_.spans[i].to_us;
    const Micros want =
        std::max(to, std::min(end, refresh_start_us((refresh_at(to - 1) / 16 + 1) * 16)));
    EXPECT_EQ(host_.spans[i].until_us, want) << "stretch to " << to;
  }
}

TEST_F(QuietSpanTest, EndsAtTheRunsNextEventAndAfterASecondAtMost) {
  host_.next_event_us_ = refresh_start_us(5) + 100;
  machine_.wait_until(refresh_start_us(2));
  machine_.wait_until(refresh_start_us(9));
  EXPECT_EQ(host_.spans.back().until_us, refresh_start_us(9));
  host_.spans.clear();
  machine_.wait_until(refresh_start_us(9) + 1);
  ASSERT_FALSE(host_.spans.empty());
  EXPECT_EQ(host_.spans.back().until_us, host_.spans.back().to_us);  // the event is past
  host_.next_event_us_ = kNever;

  // A key wait on a picture that never changes: a second at a time.
  Sleeper still;
  still.still = true;
  still.during = [&](Machine& m, Micros) {
    if (m.refresh() == 200) m.type_key({'a', 0x1E});
  };
  Machine machine;
  machine.host = &still;
  machine.wait_key();
  ASSERT_FALSE(still.spans.empty());
  for (const auto& span : still.spans)
    EXPECT_LE(span.until_us, refresh_start_us(refresh_at(span.to_us) + QuietSpan::kMaxRefreshes));
  EXPECT_GT(still.spans[1].until_us, refresh_start_us(60));
}

TEST_F(QuietSpanTest, ALookBeforeTheProgramsTurnAKeyOrASoundKeepTheHostAwake) {
  // The program runs at refresh 1, after the host looked at it.
  machine_.wait_until(refresh_start_us(1));
  host_.spans.clear();
  machine_.wait_until(refresh_start_us(1) + 5000);
  ASSERT_EQ(host_.spans.size(), 1u);
  EXPECT_EQ(host_.spans[0].until_us, host_.spans[0].to_us);

  // A key typed during a delay (Ctrl-Break's handler runs at once), until
  // the host looks again.
  std::vector<Sleeper::Span> after_key;
  host_.during = [&](Machine& m, Micros to_us) {
    if (m.refresh() != 4) return;
    EXPECT_GT(host_.quiet.until(m, to_us, kNever), to_us);
    m.type_key({0, 0});
    after_key.push_back({to_us, host_.quiet.until(m, to_us, kNever)});
  };
  machine_.wait_until(refresh_start_us(8));
  ASSERT_EQ(after_key.size(), 1u);
  EXPECT_EQ(after_key[0].until_us, after_key[0].to_us);

  // A tone while the program waits.
  host_.during = nullptr;
  machine_.wait_until(refresh_start_us(9));
  machine_.out(kTimerControl, 0xB6);
  machine_.out(kTimerChannel2, 0x00);
  machine_.out(kTimerChannel2, 0x10);
  machine_.out(kSpeakerControl, 0x03);
  host_.spans.clear();
  machine_.wait_until(refresh_start_us(20));
  for (const auto& span : host_.spans) EXPECT_EQ(span.until_us, span.to_us);
}

}  // namespace
}  // namespace pc::host
