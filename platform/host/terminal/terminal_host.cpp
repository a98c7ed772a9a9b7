// The terminal host: the emulated PC in a text terminal. At the start the
// terminal is asked what it shows (screen_setup.h); frames go out as terminal
// bytes (terminal_screen.h) only when what is shown changed, no faster than
// the terminal takes them; at the end the last text screen stays on the
// normal screen above the shell's prompt. Time passes as the real-time core
// says (run/real_time_core.h); the terminal sleeps in poll() on its input.
#include "platform/host/terminal/terminal_host.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/keys/key_stroke.h"
#include "platform/host/run/real_time_core.h"
#include "platform/host/run/run.h"
#include "platform/host/run/stop_signals.h"
#include "platform/host/terminal/frame_pacer.h"
#include "platform/host/terminal/held_messages.h"
#include "platform/host/terminal/key_decoder.h"
#include "platform/host/terminal/screen_setup.h"
#include "platform/host/terminal/terminal_availability.h"
#include "platform/host/terminal/terminal_poll.h"
#include "platform/host/terminal/terminal_screen.h"
#include "platform/host/terminal/tty_output.h"
#include "platform/host/terminal/tty_session.h"
#include "platform/machine.h"

namespace pc::host {
namespace {

using SteadyClock = RealTimePace::WallClock;

// Rendering no more often than this (wall time): every refresh at speed 1
// in text mode; half of them for pictures, which cost far more bytes.
constexpr auto kTextFrameInterval = std::chrono::milliseconds(10);
constexpr auto kPictureFrameInterval = std::chrono::milliseconds(20);
// Emulation this far behind the wall clock renders nothing until it catches
// up: a terminal that falls behind gets fewer frames, never a slower clock.
constexpr auto kSkipFramesBehind = std::chrono::milliseconds(50);

std::uint64_t steady_us() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now().time_since_epoch())
          .count());
}

class TerminalHost final : public Frontend, private RealTimeDevice {
 public:
  TerminalHost(const LaunchOptions& options, std::string_view program_name)
      : program_name_(program_name), core_(options.speed, *this) {}

  ~TerminalHost() override {
    session_.restore();
    messages_.release();
  }

  bool open(const LaunchOptions& options, MakePictureRenderer make_chafa, std::string& error) {
    if (!session_.open(STDIN_FILENO, STDOUT_FILENO, error)) return false;
    output_.set_fd(session_.output_fd());
    // Messages written to the terminal now would vanish with the alternate screen.
    messages_.hold();
    ScreenSetup setup = set_up_screen(options, session_, program_name_, make_chafa, early_keys_);
    tmux_ = setup.pixels.tmux.has_value();
    screen_.emplace(std::move(setup));
    TtySession::set_leaving_sequence(screen_->erase_sequence());
    pacer_.emplace(session_.has_input());
    std::string out;
    screen_->clear(session_.size(), out);
    output_.send(out);
    return true;
  }

  void start(Machine& machine) override {
    core_.anchor(machine);
    decoder_.feed(early_keys_, steady_us(), keys_);
    type_keys(machine);
    render(machine);
  }

  void pass_time(Machine& machine, Micros to_us) override {
    core_.pass_time(machine, to_us, run()->next_event_us(machine, machine.now_us()));
  }

  // Keys typed during a sleep wait for the moment they came at.
  void on_time(Machine& machine) override {
    if (!core_.keys_due(machine)) return;
    for (const KeyStroke& stroke : typed_) type_stroke(machine, stroke);
    typed_.clear();
  }

  void on_refresh(Machine& machine) override {
    if (core_.picture_holds(machine) && !resized_) return;
    const SteadyClock::time_point now = SteadyClock::now();
    const auto interval = machine.vga.graphics_mode() ? kPictureFrameInterval : kTextFrameInterval;
    // Looked at no more often than rendered: past the speed the terminal can
    // follow, many refreshes come within one interval.
    if (now - last_look_ < interval) return;
    last_look_ = now;
    if (pacer_->awaiting(now)) return;
    if (core_.behind(machine, now) > kSkipFramesBehind || output_.backed_up()) return;
    if (resized_ || !screen_->unchanged(machine)) render(machine);
    core_.looked(machine, screen_->next_change(machine));
  }

  bool wait_for_key(Machine& machine, std::string& why) override {
    while (machine.keyboard.empty()) {
      if (!session_.has_input() || input_closed_) {
        why = "standard input gives no more keys";
        return false;
      }
      RealTimeCore::key_wait_step(machine);
    }
    return true;
  }

  // The run's files are written: the last text screen goes onto the
  // terminal's normal screen and the terminal is given back.
  void end(Machine& machine, const RunEnd&) override {
    if (session_.is_open()) {
      // An answer still on its way would land on the shell's command line.
      const SteadyClock::time_point until = SteadyClock::now() + std::chrono::milliseconds(500);
      while (pacer_->awaiting() && session_.has_input() && !input_closed_ &&
             SteadyClock::now() < until)
        wait_for_terminal(machine, std::chrono::milliseconds(20));
      output_.send(screen_->erase_sequence());
      output_.drain();
      session_.leave_alternate_screen();
      std::string out;
      screen_->final_screen(machine, session_.size().cols, out);
      output_.send(out);
      output_.drain();
      session_.restore();
    }
    messages_.release();
  }

 private:
  // The device: a sleep in poll(), no longer than an escape sequence may
  // stay open.
  Woken sleep_until(Machine& machine, SteadyClock::time_point target) override {
    if (StopSignals::pending() != 0) return Woken::kStop;
    const SteadyClock::time_point now = SteadyClock::now();
    auto wait = target > now ? target - now : SteadyClock::duration::zero();
    if (const auto esc = decoder_.deadline_us()) {
      const std::uint64_t t = steady_us();
      const auto until_esc = std::chrono::microseconds(*esc > t ? *esc - t : 0);
      if (until_esc < wait) wait = until_esc;
    }
    if (wait_for_terminal(machine, wait)) return Woken::kInput;
    return StopSignals::pending() != 0 ? Woken::kStop : Woken::kTimeUp;
  }

  // Something the host must see to before it sleeps long: keys to type, an
  // escape still open, output on its way, an answer awaited, a resize.
  bool busy() const override {
    return !typed_.empty() || decoder_.deadline_us() || output_.waiting() > 0 ||
           pacer_->awaiting() || resized_;
  }

  // Sleeps up to `wait` in poll(): keys are read, waiting output goes out,
  // a resize is noted, and a signal (a stop, job control) wakes it. True
  // when anything came (a key, a resize, a signal).
  bool wait_for_terminal(Machine& machine, SteadyClock::duration wait) {
    const bool reading = session_.has_input() && !input_closed_;
    const TerminalPoll poll =
        poll_terminal(reading ? session_.input_fd() : -1,
                      output_.waiting() > 0 ? session_.output_fd() : -1, wait);
    bool came = poll.woken;
    if (TtySession::take_resized()) came = resized_ = true;
    if (poll.input) read_keys(machine);
    if (poll.writable) output_.flush();
    decoder_.tick(steady_us(), keys_);
    type_keys(machine);
    if (TtySession::take_stop_request()) {
      came = true;
      suspend(machine);
    }
    if (TtySession::take_continued()) {
      came = true;
      resume(machine);
    }
    return came;
  }

  // Job control: the terminal goes back to the shell as it was, the process
  // stops; once continued, raw mode and the whole picture come back, and
  // emulated time goes on from where it stood, not over the stopped time.
  void suspend(Machine& machine) {
    if (!session_.is_open()) return;
    const Micros emulated =
        std::max(machine.now_us(), core_.pace().emulated_at(SteadyClock::now()));
    output_.drain();
    session_.suspend();
    TtySession::take_continued();  // suspend() has taken the terminal back already
    redraw_after_stop(machine, emulated);
  }

  // Continued without our own stop (a SIGSTOP from outside): the shell may
  // have set its own modes meanwhile.
  void resume(Machine& machine) {
    if (!session_.is_open()) return;
    const Micros emulated = std::max(machine.now_us(), core_.pace().emulated_at(last_look_));
    output_.drain();
    session_.resume();
    redraw_after_stop(machine, emulated);
  }

  void redraw_after_stop(Machine& machine, Micros emulated_us) {
    core_.resume_at(emulated_us);
    decoder_ = KeyDecoder();
    resized_ = true;  // the size may have changed meanwhile; everything is drawn anew
    render(machine);
  }

  void read_keys(Machine& machine) {
    char buf[256];
    const ssize_t got = ::read(session_.input_fd(), buf, sizeof buf);
    if (got <= 0) {
      if (got == 0 || (errno != EINTR && errno != EAGAIN)) input_closed_ = true;
      return;
    }
    decoder_.feed(std::string_view(buf, static_cast<std::size_t>(got)), steady_us(), keys_);
    type_keys(machine);
  }

  void type_keys(Machine& machine) {
    bool suspend_asked = false;
    for (const DecodedKey& k : keys_) {
      if (k.reply)
        pacer_->answered();
      else if (k.suspend)
        suspend_asked = true;
      else
        typed_.push_back(k);
    }
    keys_.clear();
    if (suspend_asked) suspend(machine);
  }

  void render(Machine& machine) {
    std::string out;
    if (resized_) {
      resized_ = false;
      screen_->resize(session_.size(), out);
    }
    const bool picture = screen_->render(machine, out);
    if (picture && session_.has_input() && !input_closed_)
      pacer_->frame_sent(out, SteadyClock::now(), tmux_);
    if (!out.empty()) output_.send(out);
  }

  std::string_view program_name_;
  HeldMessages messages_;
  RealTimeCore core_;
  TtySession session_;
  TtyOutput output_;
  KeyDecoder decoder_;
  std::vector<DecodedKey> keys_;
  std::vector<KeyStroke> typed_;  // for the next on_time()
  std::string early_keys_;        // typed while the terminal was asked what it shows
  std::optional<TerminalScreen> screen_;
  std::optional<FramePacer> pacer_;
  SteadyClock::time_point last_look_{};
  bool tmux_ = false;  // pictures go through tmux
  bool resized_ = false;
  bool input_closed_ = false;
};

std::unique_ptr<Frontend> make_terminal_host(const LaunchOptions& options,
                                             std::string_view program_name, std::string& error) {
  MakePictureRenderer make_chafa = nullptr;
  if (options.picture == TerminalPicture::kChafa) {
    make_chafa = chafa_renderer_maker(error);
    if (make_chafa == nullptr) return nullptr;
  }
  auto host = std::make_unique<TerminalHost>(options, program_name);
  if (!host->open(options, make_chafa, error)) return nullptr;
  return host;
}

}  // namespace

const HostEntry kTerminalHost{"terminal", terminal_availability, make_terminal_host};

}  // namespace pc::host
