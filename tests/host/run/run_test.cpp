// A headless run: the scripted keys on emulated time, the shots at a time and
// at the end, and the trace, with a Machine and a small program loop standing
// in for a program.
#include "platform/host/run/run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/host/headless/headless_host.h"
#include "platform/host/launch/output_parts.h"
#include "platform/host/outputs/shot_writer.h"
#include "platform/keys.h"
#include "platform/services.h"
#include "tests/host/temp_dir.h"

namespace pc::host {
namespace {

namespace fs = std::filesystem;

// Plays the part of a program against a Run on emulated time, and checks when scripted keys reach
// the keyboard buffer, when shots are taken, how a run stops and what the trace holds. start()
// parses the keys, builds the host with its outputs, ties it to the machine, powers on and only
// then starts the host. After that delay_us and wait_key move the clock, poll_key looks without
// waiting, and finish writes what is left and returns the exit status. Tests with keys from a
// trace or a frontend of their own take the same steps by hand.
constexpr Micros kMs = 1000;

using test::read_file;

class RunTest : public test::TempDirTest {
 protected:
  // Powers the machine on with a headless host over `options`.
  void start(const std::string& keys, LaunchOptions options = {}) {
    std::string error;
    // ASSERT_TRUE returns from the function it stands in, so start() has to return void.
    ASSERT_TRUE(parse_key_script(keys, options.keys, error)) << error;
    host_ = std::make_unique<host::Run>(make_headless_host(), options.keys, "test");
    add_outputs(*host_, options, true);
    // The machine gets a plain pointer while host_ keeps the ownership. A second start() in one
    // test replaces the Run, so the pointer is set anew here.
    machine_.host = host_.get();
    // Power-on comes before the host's start: a shot at 0 ms is expected to show the prompt that
    // power-on leaves on the screen.
    services_.power_on("test");
    host_->start(machine_);
  }

  // Writes straight into text memory, where a cell is two bytes, the character and then its
  // attribute. Cells count on across rows of 80, so cell 81 is bytes 162 and 163, the second
  // column of the second row.
  void put_text(std::uint16_t cell, std::string_view s, std::uint8_t attr = 0x07) {
    for (const char c : s) {
      machine_.vga.text[2 * cell] = static_cast<std::uint8_t>(c);
      machine_.vga.text[2 * cell + 1] = attr;
      ++cell;
    }
  }

  Services services_;
  // A reference into services_, which therefore has to be declared first.
  Machine& machine_ = services_.machine;
  std::unique_ptr<host::Run> host_;
};

// 'a' is due at 100 ms and 'b' at 150. The delays stop at 99, 101, 149 and 150 ms, so both edges
// are checked, and the 50 ms are seen to count from 100 and not from 101, where a delay happened
// to end.
TEST_F(RunTest, DelayedKeysArriveAtTheirTimesWhileTheProgramIsBusy) {
  start("+100 a +50 b");
  machine_.delay_us(99 * kMs);
  EXPECT_TRUE(machine_.keyboard.empty());
  machine_.delay_us(2 * kMs);
  EXPECT_EQ(machine_.keyboard.size(), 1u);
  machine_.delay_us(48 * kMs);  // 149 ms
  EXPECT_EQ(machine_.keyboard.size(), 1u);
  machine_.delay_us(1 * kMs);  // 150 ms: 'b' is 50 ms after 'a'
  EXPECT_EQ(machine_.keyboard.size(), 2u);
  EXPECT_EQ(machine_.wait_key().ch, 'a');
  EXPECT_EQ(machine_.wait_key().ch, 'b');
  EXPECT_TRUE(host_->script_used_up());
}

TEST_F(RunTest, AWaitingProgramIsWokenAtTheKeysTime) {
  start("+250 x");
  EXPECT_EQ(machine_.wait_key().ch, 'x');
  // The wait itself moves the clock, and no further than the key's moment.
  EXPECT_EQ(machine_.now_us(), 250 * kMs);
}

TEST_F(RunTest, KeysWithoutDelayArriveWhenTheProgramLooks) {
  start("a b c");
  machine_.delay_us(1000 * kMs);
  EXPECT_TRUE(machine_.keyboard.empty());
  EXPECT_EQ(machine_.wait_key().ch, 'a');
  // The wait took no emulated time: a key without a delay is there as soon as it is looked for.
  EXPECT_EQ(machine_.now_us(), 1000 * kMs);
  KeyPress key;
  ASSERT_TRUE(machine_.poll_key(key));
  EXPECT_EQ(key.ch, 'b');
  // A key typed by other means is waiting: the script holds 'c' back.
  machine_.type_key({'z', 0x2C});
  ASSERT_TRUE(machine_.poll_key(key));
  EXPECT_EQ(key.ch, 'z');
  ASSERT_TRUE(machine_.poll_key(key));
  EXPECT_EQ(key.ch, 'c');
  EXPECT_FALSE(machine_.poll_key(key));
}

TEST_F(RunTest, ADelayCountsFromAKeyThatArrivedWhenLookedFor) {
  start("a +100 b");
  machine_.delay_us(40 * kMs);
  EXPECT_EQ(machine_.wait_key().ch, 'a');  // arrives at 40 ms
  KeyPress key;
  EXPECT_FALSE(machine_.poll_key(key));  // 'b' is due at 140 ms, not before
  // The failed poll took no time, so this wait runs from 40 ms to 40 + 100 = 140 ms.
  EXPECT_EQ(machine_.wait_key().ch, 'b');
  EXPECT_EQ(machine_.now_us(), 140 * kMs);
}

// "+0" is not the same as no delay: 'b' is due at the moment 'a' arrives and does not need a
// further look. Both ways of reading it must find it without the clock moving.
TEST_F(RunTest, AKeyWithNoDelayAfterAKeyArrivesWithIt) {
  for (const bool polled : {false, true}) {
    start("a +0 b");
    machine_.delay_us(5 * kMs);
    EXPECT_EQ(machine_.wait_key().ch, 'a');
    // Read from the clock instead of assumed to be 5 ms, so the check holds wherever the clock
    // stood when this round began.
    const Micros a_read = machine_.now_us();
    if (polled) {
      KeyPress key;
      ASSERT_TRUE(machine_.poll_key(key));
      EXPECT_EQ(key.ch, 'b');
    } else {
      EXPECT_EQ(machine_.wait_key().ch, 'b');
    }
    EXPECT_EQ(machine_.now_us(), a_read) << polled;
    EXPECT_TRUE(host_->script_used_up());
  }
}

TEST_F(RunTest, PollingDoesNotTypeADelayedKeyEarly) {
  start("+30 a");
  KeyPress key;
  while (!machine_.poll_key(key)) machine_.delay_us(7 * kMs);
  EXPECT_EQ(key.ch, 'a');
  // The polls fall at 0, 7, 14, 21, 28 and 35 ms.
  EXPECT_EQ(machine_.now_us(), 35 * kMs);  // the first poll after 30 ms
}

// Ctrl-Break raises the console's flag without the program reading a key. At 19 ms the flag is
// still down, and at 20 ms, the moment itself, it is up.
TEST_F(RunTest, CtrlBreakIsPressedAtItsTime) {
  start("+20 ctrl-break");
  machine_.delay_us(19 * kMs);
  EXPECT_FALSE(services_.console.break_pending);
  machine_.delay_us(1 * kMs);
  EXPECT_TRUE(services_.console.break_pending);
}

TEST_F(RunTest, DelayedKeysTypedIntoAFullBufferAreDropped) {
  std::string keys;
  // Makes "+1 a +1 b ..." up to 'q', so the 17 keys are due 1 ms apart, from 1 to 17 ms. The test
  // needs more keys than the buffer holds.
  for (int i = 0; i < 17; ++i) keys += "+1 " + std::string(1, static_cast<char>('a' + i)) + " ";
  start(keys);
  machine_.delay_us(100 * kMs);
  EXPECT_EQ(machine_.keyboard.size(), Keyboard::kCapacity);
  // The oldest keys survive and the late ones are lost. A lost key still counts as used, so the
  // script is used up afterwards.
  for (std::size_t i = 0; i < Keyboard::kCapacity; ++i) EXPECT_EQ(machine_.wait_key().ch, 'a' + i);
  EXPECT_TRUE(host_->script_used_up());
}

TEST_F(RunTest, AWaitWithTheScriptUsedUpStopsTheRunWithStatus3) {
  start("a");
  EXPECT_EQ(machine_.wait_key().ch, 'a');
  KeyPress key;
  EXPECT_FALSE(machine_.poll_key(key));  // polling is fine: the program goes on
  machine_.delay_us(5 * kMs);
  // Caught by hand because the test looks at the code and the reason, not just at the type thrown.
  try {
    machine_.wait_key();
    FAIL() << "the run went on";
  } catch (const RunStopped& stop) {
    EXPECT_EQ(stop.code, 3);
    EXPECT_NE(stop.why.find("used up"), std::string::npos) << stop.why;
    EXPECT_EQ(stop.why.find('\n'), std::string::npos);
  }
}

TEST_F(RunTest, KeysAtMomentsArriveThenAndALateOneAtOnce) {
  // '@' gives a moment of the run and '+' a delay after the key before. So 'a' is due at 100 ms,
  // 'b' at 150.5, 'c' when the program looks, 'd' at 160 and 'e' at 500.
  start("@100 a +50.5 b c @160 d @500 e");
  machine_.delay_us(99 * kMs);
  EXPECT_TRUE(machine_.keyboard.empty());
  EXPECT_EQ(machine_.wait_key().ch, 'a');
  EXPECT_EQ(machine_.now_us(), 100 * kMs);
  EXPECT_EQ(machine_.wait_key().ch, 'b');
  EXPECT_EQ(machine_.now_us(), 150500u);
  // Takes the clock to 170.5 ms, past the moment of 'd'. Script order wins over due times, so 'd'
  // stays behind 'c' and then comes without any further wait.
  machine_.delay_us(20 * kMs);
  // 'c' waits for the program: 'd', due at 160 ms, comes when 'c' has come.
  EXPECT_EQ(machine_.wait_key().ch, 'c');
  EXPECT_EQ(machine_.wait_key().ch, 'd');
  EXPECT_EQ(machine_.now_us(), 170500u);
  EXPECT_EQ(machine_.wait_key().ch, 'e');
  EXPECT_EQ(machine_.now_us(), 500 * kMs);
}

TEST_F(RunTest, TheScriptsStopEndsTheRunAtItsMomentAtTheNextWait) {
  // Busy: the stop comes at the first wait from its moment on.
  start("+10 a @250.5 stop");
  machine_.delay_us(250 * kMs);
  machine_.delay_us(500);  // reaches 250.5 ms
  try {
    // The clock already stands at the stop's moment, so this wait throws before adding its
    // microsecond and the time stays at 250500.
    machine_.delay_us(1);
    FAIL() << "the run went on";
  } catch (const RunStopped& stop) {
    EXPECT_EQ(stop.code, 3);
    EXPECT_EQ(machine_.now_us(), 250500u);
    EXPECT_NE(stop.why.find("250.5 ms"), std::string::npos) << stop.why;
  }
}

// With a stop still ahead the script is not used up, so the wait runs on to 40 ms instead of
// ending the run at once.
TEST_F(RunTest, AProgramWaitingForAKeyWaitsUpToTheStop) {
  start("@40 stop");
  try {
    machine_.wait_key();
    FAIL() << "the run went on";
  } catch (const RunStopped& stop) {
    EXPECT_EQ(stop.code, 3);
    EXPECT_EQ(machine_.now_us(), 40 * kMs);
  }
}

// Unlike keys with a delay in a script, keys from a trace are not dropped when the buffer is full.
// All 20 are due at 5 ms; those that do not fit are held back until reads make room, and they keep
// their order.
TEST_F(RunTest, AKeyOfATraceWaitsForRoomInTheBuffer) {
  std::string trace;
  for (int i = 0; i < 20; ++i)
    trace += R"({"t": 5, "ev": "key-typed", "ch": )" + std::to_string('a' + i) +
             R"(, "scan": 30})" + "\n";
  // start() takes a key script, so keys made from a trace need its steps written out here.
  LaunchOptions options;
  std::string error;
  ASSERT_TRUE(keys_from_trace(trace, options.keys, error)) << error;
  host_ = std::make_unique<host::Run>(make_headless_host(), options.keys, "test");
  machine_.host = host_.get();
  services_.power_on("test");
  host_->start(machine_);
  machine_.delay_us(10 * kMs);
  EXPECT_EQ(machine_.keyboard.size(), Keyboard::kCapacity);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(machine_.wait_key().ch, 'a' + i);
  EXPECT_TRUE(host_->script_used_up());
}

// A host that types a key of its own at each moment it is given, as the
// window and the terminal type what the user typed meanwhile.
class TypingHost final : public Frontend {
 public:
  // The list is held by reference because the Run owns this host, while the test reads the moments
  // afterwards.
  explicit TypingHost(std::vector<Micros>& moments) : moments_(moments) {}
  void on_time(Machine& machine) override {
    moments_.push_back(machine.now_us());
    // Types on multiples of 5 ms alone, so being given such a moment twice would put a second 'k'
    // in the buffer.
    if (machine.now_us() % (5 * kMs) == 0) machine.type_key({'k', 0x25});
  }
  // Lets time pass one refresh at a time until the buffer holds a key, whoever typed it.
  bool wait_for_key(Machine& machine, std::string&) override {
    while (machine.keyboard.empty()) machine.wait_until(next_refresh_start_us(machine.now_us()));
    return true;
  }

 private:
  std::vector<Micros>& moments_;
};

TEST_F(RunTest, TheHostTypesAtOneStepOfEachMomentWhereverTheProgramLooks) {
  std::vector<Micros> moments;
  LaunchOptions options;
  std::string error;
  ASSERT_TRUE(parse_key_script("@7 a b", options.keys, error)) << error;
  host_ = std::make_unique<host::Run>(std::make_unique<TypingHost>(moments), options.keys, "test");
  machine_.host = host_.get();
  services_.power_on("test");
  host_->start(machine_);
  KeyPress key;
  // The delays alone cover 40 * 0.5 = 20 ms, enough to pass the script's key at 7 ms and several
  // of the host's own.
  for (int i = 0; i < 40; ++i) {
    machine_.delay_us(500);
    // Looks at the keyboard, twice a moment: the host is not asked again.
    for (int j = 0; j < 2; ++j)
      if (machine_.poll_key(key)) machine_.wait_key();
  }
  // Strictly rising moments mean that on_time was not called twice at the same time.
  for (std::size_t i = 1; i < moments.size(); ++i)
    ASSERT_LT(moments[i - 1], moments[i]) << "the host typed twice at " << moments[i];
  EXPECT_TRUE(host_->script_used_up());
}

TEST_F(RunTest, ATimedShotShowsTheScreenAtThatMoment) {
  LaunchOptions options;
  options.shots.push_back({100 * kMs, path("at100.txt")});
  // Listed after a later shot: the order of the list need not be the order in time.
  options.shots.push_back({0, path("at0.cells")});
  start("", options);
  put_text(0, "before");
  machine_.delay_us(50 * kMs);
  put_text(0, "during");
  // Goes from 50 to 150 ms, so the shot at 100 ms falls inside this delay, while "during" is on
  // the screen.
  machine_.delay_us(100 * kMs);
  put_text(0, "after!");
  EXPECT_EQ(host_->finish(services_, 0, false), 0);
  const std::string text = read_file(path("at100.txt"));
  EXPECT_EQ(text.substr(0, 6), "during");
  // At 0 ms: the DOS prompt with the command, as power-on left it.
  const std::string cells = read_file(path("at0.cells"));
  ASSERT_EQ(cells.size(), 4000u);
  // The 'C' also shows that the shot came before "before" was written, though the clock stood at 0
  // ms then too.
  EXPECT_EQ(cells.substr(0, 2), std::string("C\x07", 2));
}

TEST_F(RunTest, EndShotsAreWrittenAtFinish) {
  LaunchOptions options;
  options.shots.push_back({std::nullopt, path("end.txt")});
  options.shots.push_back({std::nullopt, path("end.cells")});
  start("", options);
  // Character 0 must come out as a space in the text shot, while the .cells shot keeps the raw
  // bytes.
  for (int i = 0; i < 4000; i += 2) {
    machine_.vga.text[i] = 0;
    machine_.vga.text[i + 1] = 0x1E;
  }
  put_text(0, "Hi", 0x4F);
  machine_.vga.text[2 * 80] = 0xC4;              // row 2: box drawing
  // Byte 2 * (24 * 80 + 79) = 3998, the character of the last of the 2000 cells.
  machine_.vga.text[2 * (24 * 80 + 79)] = 0x01;  // last cell: a smiley
  ASSERT_EQ(host_->finish(services_, 0, false), 0);

  const std::string text = read_file(path("end.txt"));
  std::string expected =
      "Hi" + std::string(78, ' ') + "\n" + "\u2500" + std::string(79, ' ') + "\n";
  for (int row = 2; row < 24; ++row) expected += std::string(80, ' ') + "\n";
  expected += std::string(79, ' ') + "\u263A\n";
  EXPECT_EQ(text, expected);

  const std::string cells = read_file(path("end.cells"));
  ASSERT_EQ(cells.size(), 4000u);
  EXPECT_EQ(cells.substr(0, 4), std::string("H\x4Fi\x4F", 4));
  // Byte 5 is the attribute of the third cell, the first one after "Hi".
  EXPECT_EQ(static_cast<std::uint8_t>(cells[5]), 0x1E);
}

TEST_F(RunTest, AShotLaterThanTheRunIsReportedNotSilentlyMissing) {
  LaunchOptions options;
  options.shots.push_back({5000 * kMs, path("late.txt")});
  start("", options);
  machine_.delay_us(10 * kMs);
  ::testing::internal::CaptureStderr();
  // The program ended by itself with 0, and the shot that was never due turns that into 4.
  EXPECT_EQ(host_->finish(services_, 0, false), 4);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("late.txt"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(path("late.txt")));
}

TEST_F(RunTest, AStoppedRunStillTakesItsLaterShotsAndItsEndShotAtTheStop) {
  LaunchOptions options;
  options.shots.push_back({250 * kMs, path("later.txt")});
  // 300 ms on (refresh 21), the cursor is in the other half of its blink.
  options.shots.push_back({300 * kMs, path("later.png")});
  options.shots.push_back({std::nullopt, path("end.png")});
  start("", options);
  put_text(0, "menu");
  std::string error;
  // Taken at the moment the run will stop, as the picture to compare the others with.
  ASSERT_TRUE(write_shot(path("at-stop.png"), machine_, {"test", "1.0"}, error)) << error;
  // The script is empty, so the first wait stops the run with the clock unmoved.
  EXPECT_THROW(machine_.wait_key(), RunStopped);
  // The last argument says that the run was stopped. Its status 3 stays, since the shots could all
  // be written.
  EXPECT_EQ(host_->finish(services_, 3, true), 3);
  EXPECT_EQ(read_file(path("later.txt")).substr(0, 4), "menu");
  // Compared inside EXPECT_TRUE, so a mismatch does not print the bytes of two PNG files.
  EXPECT_TRUE(read_file(path("end.png")) == read_file(path("at-stop.png")));
  EXPECT_FALSE(read_file(path("later.png")) == read_file(path("at-stop.png")));
}

TEST_F(RunTest, TheTraceHasOneJsonObjectALineEndingInTheExit) {
  LaunchOptions options;
  options.trace_file = path("trace.jsonl");
  start("+10 a b", options);
  EXPECT_EQ(machine_.trace != nullptr, true);
  machine_.wait_key();
  // 2500 microseconds take the clock from 10 to 12.5 ms. 'b' has no delay, so it is typed when the
  // next wait looks for it, which the trace marks with "look".
  machine_.delay_us(2500);
  machine_.wait_key();
  EXPECT_THROW(machine_.wait_key(), RunStopped);
  ASSERT_EQ(host_->finish(services_, 3, true), 3);
  // finish also takes the trace off the machine, so nothing more is recorded after the exit line.
  EXPECT_EQ(machine_.trace, nullptr);
  EXPECT_EQ(read_file(path("trace.jsonl")),
            "{\"t\": 10, \"ev\": \"key-typed\", \"ch\": 97, \"scan\": 30}\n"
            "{\"t\": 10, \"ev\": \"key-read\", \"ch\": 97, \"scan\": 30}\n"
            "{\"t\": 12.5, \"ev\": \"key-typed\", \"ch\": 98, \"scan\": 48, \"look\": 1}\n"
            "{\"t\": 12.5, \"ev\": \"key-read\", \"ch\": 98, \"scan\": 48}\n"
            "{\"t\": 12.5, \"ev\": \"exit\", \"code\": 3}\n");
}

TEST_F(RunTest, AFileThatCannotBeWrittenFailsTheFinishButNotTheOthers) {
  LaunchOptions options;
  // The failing file comes first, so the files after it show that finish went on.
  options.shots.push_back({std::nullopt, path("no/such/dir/end.txt")});
  options.shots.push_back({std::nullopt, path("end.txt")});
  options.audio_file = path("audio.wav");
  start("", options);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(host_->finish(services_, 0, false), 4);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("no/such/dir/end.txt"), std::string::npos) << err;
  EXPECT_TRUE(fs::exists(path("end.txt")));
  EXPECT_TRUE(fs::exists(path("audio.wav")));
}

}  // namespace
}  // namespace pc::host
