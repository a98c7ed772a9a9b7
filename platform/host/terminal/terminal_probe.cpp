#include "platform/host/terminal/terminal_probe.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/host/terminal/terminal_replies.h"

namespace pc::host {
namespace {

using Clock = std::chrono::steady_clock;

// The kitty graphics query (a 1x1 image that is checked, not kept), the
// colour registers and the largest sixel image (XTSMGRAPHICS), then, when
// asked, the window's and a cell's size in pixels.
std::string graphics_questions(bool want_window_px) {
  std::string q = "\x1b_Gi=" + std::to_string(ReplyReader::kKittyQueryId) +
                  ",s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
                  "\x1b[?1;1;0S\x1b[?2;4;0S";
  if (want_window_px) q += "\x1b[14t\x1b[16t";
  return q;
}
constexpr char kAttributes[] = "\x1b[c";
constexpr char kVersion[] = "\x1b[>q";

bool write_all(int fd, std::string_view s) {
  while (!s.empty()) {
    const ssize_t n = ::write(fd, s.data(), s.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN) return false;
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 100) <= 0) return false;
      continue;
    }
    s.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Sends `questions` and reads until the Primary Device Attributes answer
// comes (or the wait is over); the other bytes are keys.
TerminalReplies ask(int in_fd, int out_fd, std::string_view questions, std::string& keys) {
  ReplyReader reader;
  if (!write_all(out_fd, questions)) return reader.replies();
  const Clock::time_point until = Clock::now() + kReplyWait;
  while (reader.replies().attribute_answers == 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) break;
    pollfd p{in_fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buf[1024];
    const ssize_t n = ::read(in_fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    reader.feed(std::string_view(buf, static_cast<std::size_t>(n)), keys);
  }
  reader.finish(keys);
  return reader.replies();
}

void take(const TerminalReplies& r, TerminalGraphics& g) {
  g.answered = r.attribute_answers > 0;
  g.kitty = r.kitty_graphics;
  g.sixel = r.has_attribute(4);
  g.colour_registers = r.colour_registers;
  g.sixel_max_w = r.sixel_max_w;
  g.sixel_max_h = r.sixel_max_h;
  g.window_px_w = r.window_px_w;
  g.window_px_h = r.window_px_h;
  g.cell_px_w = r.cell_px_w;
  g.cell_px_h = r.cell_px_h;
}

}  // namespace

TerminalGraphics ask_terminal_graphics(int in_fd, int out_fd, bool want_window_px,
                                       std::string& keys) {
  TerminalGraphics g;
  // A multiplexer takes what it does not know for its own: tmux and screen
  // make the kitty query (an APC string) the pane's title or the status line.
  // Where one may sit between (TMUX set, also only inherited by a terminal
  // started from a shell in tmux; a TERM of tmux's or screen's), the first
  // questions are those every terminal answers, the version and the
  // attributes, and the rest go out only once the answer names no
  // multiplexer.
  const char* term = std::getenv("TERM");
  const bool tmux_like = term != nullptr && (std::string_view(term).starts_with("tmux") ||
                                             std::string_view(term).starts_with("screen"));
  const bool tmux_env = std::getenv("TMUX") != nullptr;
  const bool careful = tmux_like || tmux_env;
  const std::string first = careful ? std::string(kVersion) + kAttributes
                                    : kVersion + graphics_questions(want_window_px) + kAttributes;
  const TerminalReplies r = ask(in_fd, out_fd, first, keys);
  const bool tmux = r.version.starts_with("tmux") || (r.version.empty() && tmux_like && tmux_env);
  if (!tmux) {
    if (!careful) {
      take(r, g);
    } else if (!tmux_like) {
      // A terminal of its own under an inherited TMUX: it is asked the rest.
      take(ask(in_fd, out_fd, graphics_questions(want_window_px) + kAttributes, keys), g);
    } else {
      // screen, or a tmux that does not say so (over ssh): no graphics query;
      // its attributes say what it passes.
      take(r, g);
    }
    return g;
  }
  g.in_tmux = true;
  std::optional<TmuxPane> pane = ask_tmux_pane(g.tmux_why);
  if (!pane) return g;
  if (!tmux_at_least(pane->version, 3, 3)) {
    g.tmux_why = "tmux " + pane->version + " passes none; 3.3 and later do";
    return g;
  }
  if (!pane->passthrough) {
    g.tmux_why = "allow-passthrough is off";
    return g;
  }
  // Then the terminal outside, through tmux.
  std::string questions;
  append_passthrough(graphics_questions(want_window_px) + kAttributes, questions);
  take(ask(in_fd, out_fd, questions, keys), g);
  g.tmux = std::move(pane);
  return g;
}

PictureChoice choose_picture(TerminalPicture asked, const TerminalGraphics& g) {
  PictureChoice c;
  if (asked == TerminalPicture::kBlocks || asked == TerminalPicture::kChafa) {
    c.style = asked;
    return c;
  }
  if (g.in_tmux && !g.tmux) {
    const std::string advice = g.tmux_why.find("off") != std::string::npos
                                   ? "; tmux's `set -g allow-passthrough on` lets them"
                                   : "";
    c.note = std::string(asked == TerminalPicture::kSixel   ? "--picture=sixel: "
                         : asked == TerminalPicture::kKitty ? "--picture=kitty: "
                                                            : "") +
             "tmux passes no pictures through (" + g.tmux_why + "): half blocks" + advice;
    return c;
  }
  if (asked == TerminalPicture::kSixel || asked == TerminalPicture::kKitty) {
    const bool sixel = asked == TerminalPicture::kSixel;
    c.style = asked;
    c.text_as_pixels = true;
    if (g.answered && !(sixel ? g.sixel : g.kitty))
      c.note = std::string("--picture=") + (sixel ? "sixel" : "kitty") +
               ": the terminal does not say it shows " + (sixel ? "sixels" : "kitty graphics") +
               "; sent all the same";
    return c;
  }
  const char* where = g.tmux ? "the terminal outside tmux" : "the terminal";
  if (g.kitty) {
    c.style = TerminalPicture::kKitty;
    c.note = std::string(where) +
             " shows kitty graphics: the 256-colour picture in them (--picture=blocks: half "
             "blocks)";
  } else if (g.sixel) {
    c.style = TerminalPicture::kSixel;
    c.note = std::string(where) +
             " shows sixels: the 256-colour picture in them (--picture=blocks: half blocks)";
  }
  return c;
}

}  // namespace pc::host
