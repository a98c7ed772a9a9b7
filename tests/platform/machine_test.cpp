// Emulated time, the retrace bit, the start address latch, the keyboard
// buffer and the host hand-offs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc.h"
#include "tests/platform/platform_fixture.h"

namespace pc {
namespace {

struct Event {
  Micros t_us;
  std::string ev;
  std::vector<std::pair<std::string, std::int64_t>> fields;
};

class RecordingSink : public TraceSink {
 public:
  void record(Micros t_us, std::string_view ev, std::initializer_list<TraceField> fields) override {
    Event e{t_us, std::string(ev), {}};
    for (const auto& [k, v] : fields) e.fields.emplace_back(std::string(k), v);
    events.push_back(std::move(e));
  }
  std::vector<Event> events;
};

// A host that logs what the Machine hands it and types a key when asked.
class LoggingHost : public MachineHost {
 public:
  void pass_time(Machine& m, Micros to_us) override { passes.emplace_back(m.now_us(), to_us); }
  Micros next_event_us(const Machine&, Micros now_us) override {
    return event_us > now_us ? event_us : kNever;
  }
  void on_time(Machine& m) override {
    if (m.now_us() == event_us) ++events_run;
  }
  void on_refresh(Machine& m) override { latched.push_back(m.vga.latched_start_address()); }
  void want_key(Machine& m) override {
    m.wait_until(m.now_us() + 1000);
    m.type_key({'k', 0x25});
  }
  void poll_key(Machine&) override { ++polls; }

  std::vector<std::pair<Micros, Micros>> passes;
  std::vector<std::uint16_t> latched;
  Micros event_us = kNever;
  int events_run = 0;
  int polls = 0;
};

using MachineTest = test::PoweredOn;

TEST_F(MachineTest, RetraceBitIsOneForTheFirst64UsOfEachRefresh) {
  const struct {
    Micros t;
    bool retrace;
  } cases[] = {{0, true},
               {63, true},
               {64, false},
               {14267, false},
               {refresh_start_us(1), true},
               {refresh_start_us(1) + 64, false},
               {refresh_start_us(700), true}};
  for (const auto& c : cases) EXPECT_EQ(in_vertical_retrace(c.t), c.retrace) << c.t;
  EXPECT_EQ(refresh_start_us(1007), 14368000u);  // 70.086 Hz, no drift over time
}

TEST_F(MachineTest, RefreshAtFindsTheRefreshInProgressAtItsFirstAndLastMicrosecond) {
  for (const std::uint64_t k :
       {1ull, 2ull, 1006ull, 1007ull, 1008ull, 123457ull, 1000000007ull, 1000000000000ull}) {
    const Micros start = refresh_start_us(k);
    EXPECT_EQ(refresh_at(start), k) << k;
    EXPECT_EQ(refresh_at(start - 1), k - 1) << k;
    EXPECT_EQ(next_refresh_start_us(start - 1), start) << k;
    EXPECT_EQ(next_refresh_start_us(start), refresh_start_us(k + 1)) << k;
  }
}

TEST_F(MachineTest, WaitRetraceLoopTakesTwoReadsAndLandsOnTheRefreshStart) {
  // while (bit 3 set) read; while (bit 3 clear) read; as both programs do it.
  const auto wait_retrace = [] {
    int reads = 1;
    while (inp(0x3DA) & 8) ++reads;
    ++reads;
    while (!(inp(0x3DA) & 8)) ++reads;
    return reads;
  };
  m.delay_us(5000);  // mid-display
  EXPECT_EQ(wait_retrace(), 2);
  EXPECT_EQ(m.now_us(), refresh_start_us(1));
  // Entered during that retrace: waits for the next one, again in two reads.
  EXPECT_EQ(wait_retrace(), 2);
  EXPECT_EQ(m.now_us(), refresh_start_us(2));
  m.delay_us(30);  // still in the retrace
  EXPECT_EQ(wait_retrace(), 2);
  EXPECT_EQ(m.now_us(), refresh_start_us(3));
  // A read in display time, then a delay over several retraces: the bit went
  // round meanwhile, so the wait ends at the first retrace after the delay.
  m.delay_us(5000);
  EXPECT_EQ(inp(0x3DA) & 8, 0);
  m.delay_us(100000);
  const std::uint64_t next = refresh_at(m.now_us()) + 1;
  wait_retrace();
  EXPECT_EQ(m.now_us(), refresh_start_us(next));
}

TEST_F(MachineTest, StatusReadsNeverRepeatAValueAndReadTheBitAsItIs) {
  std::uint8_t last = inp(0x3DA);
  for (int i = 0; i < 20; ++i) {
    const std::uint8_t v = inp(0x3DA);
    EXPECT_NE(v, last);
    EXPECT_EQ((v & 8) != 0, in_vertical_retrace(m.now_us()));
    last = v;
  }
  EXPECT_EQ(m.refresh(), 10u);
}

TEST_F(MachineTest, StartAddressWrittenMidFrameShowsOnlyFromTheNextRetrace) {
  LoggingHost host;
  m.host = &host;
  m.delay_us(3000);
  outpw(0x3D4, 0x3E0C);
  outpw(0x3D4, 0x800D);
  EXPECT_EQ(m.vga.latched_start_address(), 0);
  m.wait_until(refresh_start_us(1) - 1);
  EXPECT_EQ(m.vga.latched_start_address(), 0);
  m.wait_until(refresh_start_us(1));
  EXPECT_EQ(m.vga.latched_start_address(), 0x3E80);
  ASSERT_EQ(host.latched.size(), 1u);
  EXPECT_EQ(host.latched[0], 0x3E80);  // latched before the host sees the refresh
  m.host = nullptr;
}

TEST_F(MachineTest, TimePassesToTheHostInStretchesThatStopAtRefreshesAndEvents) {
  LoggingHost host;
  host.event_us = 20000;
  m.host = &host;
  m.wait_until(30000);
  m.host = nullptr;
  const std::vector<std::pair<Micros, Micros>> expected = {{0, refresh_start_us(1)},
                                                           {refresh_start_us(1), 20000},
                                                           {20000, refresh_start_us(2)},
                                                           {refresh_start_us(2), 30000}};
  EXPECT_EQ(host.passes, expected);
  EXPECT_EQ(host.events_run, 1);
  EXPECT_EQ(m.now_us(), 30000u);
}

TEST_F(MachineTest, KeyboardHoldsFifteenKeysInOrderAndDropsTheSixteenth) {
  RecordingSink sink;
  m.trace = &sink;
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(m.type_key({static_cast<std::uint8_t>('a' + i), 0}));
  EXPECT_FALSE(m.type_key({'z', 0x2C}));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(m.wait_key().ch, 'a' + i);
  EXPECT_EQ(sink.events.size(), 30u);  // 15 typed, 15 read: the dropped key is not typed
  EXPECT_EQ(sink.events[0].ev, "key-typed");
  EXPECT_EQ(sink.events[15].ev, "key-read");
  EXPECT_EQ(sink.events[15].fields[0], (std::pair<std::string, std::int64_t>{"ch", 'a'}));
  m.trace = nullptr;
}

TEST_F(MachineTest, KeyWaitWithoutHostStopsTheRunWithCodeThree) {
  try {
    m.wait_key();
    FAIL() << "no RunStopped";
  } catch (const RunStopped& stop) {
    EXPECT_EQ(stop.code, 3);
  }
}

TEST_F(MachineTest, KeyWaitAsksTheHostAndPollGivesItAChance) {
  LoggingHost host;
  m.host = &host;
  KeyPress key;
  EXPECT_FALSE(m.poll_key(key));
  EXPECT_EQ(host.polls, 1);
  EXPECT_EQ(m.wait_key(), (KeyPress{'k', 0x25}));
  EXPECT_EQ(m.now_us(), 1000u);
  m.host = nullptr;
}

TEST_F(MachineTest, CtrlBreakFlushesTheBufferLeavesAZeroKeyThenRunsInt1B) {
  Machine bare;  // the hardware alone: INT 1Bh is what the test sets
  std::size_t buffered_when_run = 0;
  bare.on_ctrl_break = [&] { buffered_when_run = bare.keyboard.size(); };
  bare.type_key({'a', 0x1E});
  bare.ctrl_break();
  EXPECT_EQ(buffered_when_run, 1u);  // the 'a' flushed, the 0000h key stored first
  EXPECT_EQ(bare.keyboard.size(), 1u);
  EXPECT_EQ(*bare.keyboard.pop(), (KeyPress{0, 0}));
}

TEST_F(MachineTest, ExitThrowsProgramEnd) {
  EXPECT_EQ(test::exit_code_of([this] { m.exit(7); }), 7);
}

}  // namespace
}  // namespace pc
