// What the terminal answers, picked out of its input among typed keys, and
// the way of drawing pictures chosen from it.
#include "platform/host/terminal/terminal_probe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/host/terminal/terminal_replies.h"

namespace pc::host {
namespace {

// The answers of terminals to the host's questions, as they came.
constexpr char kXterm[] =
    "\x1bP>|XTerm(379)\x1b\\\x1b[?1;0;1024S\x1b[?2;0;1000;1000S\x1b[?63;1;2;4;6;9;15;16;22;28c";
constexpr char kKitty[] =
    "\x1bP>|kitty(0.26.5)\x1b\\\x1b_Gi=31;OK\x1b\\\x1b[4;391;640t\x1b[6;17;8t\x1b[?62;c";
constexpr char kTmux[] = "\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c";

TEST(ReplyReader, AnswersArePickedOutOfTheInputWhereverTheReadsSplitThem) {
  const std::string typed = std::string("a") + kXterm + "\x1b[Ab" + kKitty + "\x1b";
  for (const std::size_t step : {typed.size(), std::size_t{1}, std::size_t{7}}) {
    SCOPED_TRACE(step);
    ReplyReader reader;
    std::string keys;
    for (std::size_t at = 0; at < typed.size(); at += step)
      reader.feed(std::string_view(typed).substr(at, step), keys);
    EXPECT_EQ(keys, "a\x1b[Ab");  // the lone Esc waits: it may begin an answer
    reader.finish(keys);
    EXPECT_EQ(keys, "a\x1b[Ab\x1b");
    const TerminalReplies& r = reader.replies();
    EXPECT_EQ(r.attribute_answers, 2);
    EXPECT_EQ(r.attributes, (std::vector<int>{62, 0}));  // the last answer's
    EXPECT_TRUE(r.kitty_graphics);
    EXPECT_EQ(r.colour_registers, 1024);
    EXPECT_EQ(r.sixel_max_w, 1000);
    EXPECT_EQ(r.sixel_max_h, 1000);
    EXPECT_EQ(r.window_px_w, 640);
    EXPECT_EQ(r.window_px_h, 391);
    EXPECT_EQ(r.cell_px_w, 8);
    EXPECT_EQ(r.cell_px_h, 17);
    EXPECT_EQ(r.version, "kitty(0.26.5)");
  }
}

TEST(ReplyReader, WhatIsNoAnswerOfOursIsNotTakenForOne) {
  struct Case {
    const char* bytes;
    bool kitty;
    const char* keys;
  };
  const Case cases[] = {
      {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\", false, ""},  // a refusal
      {"\x1b_Gi=310;OK\x1b\\", false, ""},               // another image's answer
      {"\x1b_Gi=31,p=1;OK\x1b\\", true, ""},
      {"\x1b]11;rgb:0/0/0\a\x1b[?1;2;3S", false, ""},       // an OSC string, a failed XTSMGRAPHICS
      {"\x1b[6~\x1bOP\x1bq", false, "\x1b[6~\x1bOP\x1bq"},  // keys: PgDn, F1, Alt+Q
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes + 1);
    ReplyReader reader;
    std::string keys;
    reader.feed(c.bytes, keys);
    reader.finish(keys);
    EXPECT_EQ(reader.replies().kitty_graphics, c.kitty);
    EXPECT_EQ(reader.replies().colour_registers, 0);
    EXPECT_EQ(keys, c.keys);
  }
}

TerminalGraphics answered(const char* replies) {
  ReplyReader reader;
  std::string keys;
  reader.feed(replies, keys);
  TerminalGraphics g;
  g.answered = reader.replies().attribute_answers > 0;
  g.kitty = reader.replies().kitty_graphics;
  g.sixel = reader.replies().has_attribute(4);
  return g;
}

TEST(ChoosePicture, AutoTakesKittyGraphicsThenSixelsThenHalfBlocksAndSaysWhichButBlocks) {
  struct Case {
    const char* what;
    TerminalPicture asked;
    TerminalGraphics graphics;
    TerminalPicture style;
    bool text_as_pixels;
    const char* note;  // a part of it; "" for none
  };
  TerminalGraphics in_tmux_off;
  in_tmux_off.in_tmux = true;
  in_tmux_off.tmux_why = "allow-passthrough is off";
  TerminalGraphics through_tmux = answered(kXterm);
  through_tmux.in_tmux = true;
  through_tmux.tmux = TmuxPane{"3.3a", true, 0, 0};
  const Case cases[] = {
      {"xterm", TerminalPicture::kAuto, answered(kXterm), TerminalPicture::kSixel, false,
       "the terminal shows sixels"},
      {"kitty", TerminalPicture::kAuto, answered(kKitty), TerminalPicture::kKitty, false,
       "shows kitty graphics"},
      {"no answer", TerminalPicture::kAuto, {}, TerminalPicture::kBlocks, false, ""},
      {"tmux answering for itself", TerminalPicture::kAuto, answered(kTmux),
       TerminalPicture::kBlocks, false, ""},
      {"a text terminal", TerminalPicture::kAuto, answered("\x1b[?1;2c"), TerminalPicture::kBlocks,
       false, ""},
      {"xterm through tmux", TerminalPicture::kAuto, through_tmux, TerminalPicture::kSixel, false,
       "the terminal outside tmux shows sixels"},
      {"tmux passing nothing", TerminalPicture::kAuto, in_tmux_off, TerminalPicture::kBlocks, false,
       "tmux passes no pictures through (allow-passthrough is off): half blocks; tmux's"},
      {"sixels asked", TerminalPicture::kSixel, answered(kXterm), TerminalPicture::kSixel, true,
       ""},
      {"kitty asked of xterm", TerminalPicture::kKitty, answered(kXterm), TerminalPicture::kKitty,
       true, "--picture=kitty: the terminal does not say it shows kitty graphics"},
      {"sixels asked where nothing answers",
       TerminalPicture::kSixel,
       {},
       TerminalPicture::kSixel,
       true,
       ""},
      {"sixels asked in tmux passing nothing", TerminalPicture::kSixel, in_tmux_off,
       TerminalPicture::kBlocks, false, "--picture=sixel: tmux passes no pictures through"},
      {"blocks", TerminalPicture::kBlocks, answered(kKitty), TerminalPicture::kBlocks, false, ""},
      {"chafa", TerminalPicture::kChafa, answered(kKitty), TerminalPicture::kChafa, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PictureChoice choice = choose_picture(c.asked, c.graphics);
    EXPECT_EQ(choice.style, c.style);
    EXPECT_EQ(choice.text_as_pixels, c.text_as_pixels);
    if (*c.note == '\0')
      EXPECT_EQ(choice.note, "");
    else
      EXPECT_NE(choice.note.find(c.note), std::string::npos) << choice.note;
  }
}

// A terminal on two pipes that answers each round of questions (ended by
// the attributes request) as `answer` says, and keeps what it was sent.
class FakeTerminal {
 public:
  using Answer = std::string (*)(const std::string& round);
  explicit FakeTerminal(Answer answer) : answer_(answer) {
    if (::pipe(to_host_) != 0 || ::pipe(from_host_) != 0) ADD_FAILURE() << "no pipes";
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeTerminal() {
    ::close(from_host_[1]);
    thread_.join();
    for (const int fd : {to_host_[0], to_host_[1], from_host_[0]}) ::close(fd);
  }
  int in_fd() const { return to_host_[0]; }
  int out_fd() const { return from_host_[1]; }
  // The rounds so far.
  std::vector<std::string> rounds() const {
    std::lock_guard lock(mutex_);
    return rounds_;
  }

 private:
  void serve() {
    std::string round;
    char buf[256];
    for (ssize_t n; (n = ::read(from_host_[0], buf, sizeof buf)) > 0;) {
      round.append(buf, static_cast<std::size_t>(n));
      if (!round.ends_with("\x1b[c") && !round.ends_with("\x1b[c\x1b\\")) continue;
      {
        std::lock_guard lock(mutex_);
        rounds_.push_back(round);
      }
      const std::string reply = answer_(round);
      if (!reply.empty() && ::write(to_host_[1], reply.data(), reply.size()) < 0) return;
      round.clear();
    }
  }

  Answer answer_;
  int to_host_[2] = {-1, -1};
  int from_host_[2] = {-1, -1};
  mutable std::mutex mutex_;
  std::vector<std::string> rounds_;
  std::thread thread_;
};

// Sets (or, with null, unsets) an environment variable for a scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* was = std::getenv(name)) was_ = was;
    if (value != nullptr)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (was_)
      ::setenv(name_, was_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> was_;
};

// Answers as kitty does: its version when asked, the graphics query's OK.
std::string kitty_answers(const std::string& round) {
  std::string reply;
  if (round.find("\x1b[>q") != std::string::npos) reply += "\x1bP>|kitty(0.26.5)\x1b\\";
  if (round.find("\x1b_Gi=31") != std::string::npos) reply += "\x1b_Gi=31;OK\x1b\\";
  return reply + "\x1b[?62;c";
}
std::string tmux_answers(const std::string&) { return kTmux; }
std::string screen_answers(const std::string&) { return "\x1b[?1;2c"; }

bool unwrapped_apc(const std::string& sent) {
  // A passthrough doubles each ESC of what it wraps: "\x1b\x1b_" is wrapped.
  for (std::size_t at = sent.find("\x1b_"); at != std::string::npos;
       at = sent.find("\x1b_", at + 1))
    if (at == 0 || sent[at - 1] != '\x1b') return true;
  return false;
}

// A multiplexer makes what it does not know its own (tmux: the kitty query, an
// APC string, becomes the pane's title): where one may sit between, the
// terminal is asked first only what every terminal answers.
TEST(AskTerminalGraphics, NoGraphicsQueryReachesAMultiplexerThatWouldShowIt) {
  struct Case {
    const char* what;
    const char* term;
    const char* tmux;  // TMUX; null: unset
    FakeTerminal::Answer answer;
    std::size_t rounds;
    bool query_sent;  // the kitty query, unwrapped, in some round
    bool kitty;
    bool in_tmux;
  };
  const Case cases[] = {
      {"kitty", "xterm-kitty", nullptr, kitty_answers, 1, true, true, false},
      {"tmux", "tmux-256color", "/tmp/tmux-1/default,1,0", tmux_answers, 1, false, false, true},
      {"kitty started from a shell in tmux", "xterm-kitty", "/tmp/tmux-1/default,1,0",
       kitty_answers, 2, true, true, false},
      {"screen", "screen-256color", nullptr, screen_answers, 1, false, false, false},
  };
  // No pane to ask tmux about: the tmux case stops at what tmux said.
  const ScopedEnv no_pane("TMUX_PANE", nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScopedEnv term("TERM", c.term), tmux("TMUX", c.tmux);
    FakeTerminal terminal(c.answer);
    std::string keys;
    const TerminalGraphics g =
        ask_terminal_graphics(terminal.in_fd(), terminal.out_fd(), false, keys);
    EXPECT_EQ(g.kitty, c.kitty);
    EXPECT_EQ(g.in_tmux, c.in_tmux);
    EXPECT_EQ(keys, "");
    const std::vector<std::string> rounds = terminal.rounds();
    ASSERT_EQ(rounds.size(), c.rounds);
    bool sent = false;
    for (const std::string& round : rounds) sent |= unwrapped_apc(round);
    EXPECT_EQ(sent, c.query_sent);
    if (c.rounds > 1) {
      EXPECT_FALSE(unwrapped_apc(rounds[0]));
    }
  }
}

TEST(Tmux, VersionsFromThreePointThreePassPicturesThroughWithEveryEscDoubled) {
  EXPECT_TRUE(tmux_at_least("3.3a", 3, 3));
  EXPECT_TRUE(tmux_at_least("next-3.4", 3, 3));
  EXPECT_TRUE(tmux_at_least("4.0", 3, 3));
  EXPECT_FALSE(tmux_at_least("3.2a", 3, 3));
  EXPECT_FALSE(tmux_at_least("master", 3, 3));
  std::string out;
  append_passthrough("\x1b[c", out);
  EXPECT_EQ(out, "\x1bPtmux;\x1b\x1b[c\x1b\\");
}

}  // namespace
}  // namespace pc::host
