// The terminal host: the emulated PC in a text terminal. At the start the
// terminal is asked what it shows (screen_setup.h); frames go out as terminal
// bytes (terminal_screen.h) only when what is shown changed, no faster than
// the terminal takes them; at the end the last text screen stays on the
// normal screen above the shell's prompt. Time passes as the real-time core
// says (run/real_time_core.h); the terminal sleeps in poll() on its input.
// F9 pauses (terminal_player.h); a seek back runs the program anew in this
// same terminal.
#include "platform/host/terminal/terminal_host.h"

#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/exit_status.h"
#include "platform/host/keys/key_stroke.h"
#include "platform/host/run/player.h"
#include "platform/host/run/real_time_core.h"
#include "platform/host/run/run.h"
#include "platform/host/run/stop_signals.h"
#include "platform/host/terminal/frame_pacer.h"
#include "platform/host/terminal/held_messages.h"
#include "platform/host/terminal/key_decoder.h"
#include "platform/host/terminal/screen_setup.h"
#include "platform/host/terminal/terminal_availability.h"
#include "platform/host/terminal/terminal_keys.h"
#include "platform/host/terminal/terminal_player.h"
#include "platform/host/terminal/terminal_poll.h"
#include "platform/host/terminal/terminal_screen.h"
#include "platform/host/terminal/tty_output.h"
#include "platform/host/terminal/tty_session.h"
#include "platform/machine.h"

namespace pc::host {
namespace {

using SteadyClock = RealTimePace::WallClock;

// Emulation this far behind the wall clock renders nothing until it catches
// up: a terminal that falls behind gets fewer frames, never a slower clock.
constexpr auto kSkipFramesBehind = std::chrono::milliseconds(50);

class TerminalHost final : public Frontend, private RealTimeDevice {
 public:
  TerminalHost(const LaunchOptions& options, std::string_view program_name)
      : program_name_(program_name),
        core_(options.speed, *this),
        player_(back_refused_for(options)),
        terminal_player_(player_, program_name_, output_) {}

  ~TerminalHost() override {
    session_.restore();
    messages_.release();
  }

  bool open(const LaunchOptions& options, MakePictureRenderer make_chafa, std::string& error) {
    if (!session_.open(STDIN_FILENO, STDOUT_FILENO, error)) return false;
    output_.set_fd(session_.output_fd());
    // Messages written to the terminal now would vanish with the alternate screen.
    messages_.hold();
    ScreenSetup setup = set_up_screen(options, session_, program_name_, make_chafa, keys_.early());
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
    // A fresh run of the player's shows nothing until its moment.
    if (player_.start(machine)) return;
    keys_.decode_early();
    type_keys(machine);
    render(machine);
  }

  void pass_time(Machine& machine, Micros to_us) override {
    if (player_.holds_here(machine, core_.keys_due(machine))) hold(machine);
    if (player_.running_on(to_us)) return;
    core_.pass_time(machine, to_us, run()->next_event_us(machine, machine.now_us()));
  }

  // Keys typed during a sleep wait for the moment they came at.
  void on_time(Machine& machine) override {
    if (player_.running_on()) {
      typed_.clear();  // not the run's: it goes to a moment with the keys it took
      return;
    }
    if (!core_.keys_due(machine)) return;
    for (const KeyStroke& stroke : typed_) type_stroke(machine, stroke);
    typed_.clear();
  }

  void on_refresh(Machine& machine) override {
    if (player_.running_on()) return;
    if (core_.picture_holds(machine) && !resized_) return;
    const SteadyClock::time_point now = SteadyClock::now();
    if (!pacer_->look_due(now, machine.vga.graphics_mode())) return;
    if (core_.behind(machine, now) > kSkipFramesBehind || output_.backed_up()) return;
    if (resized_ || !screen_->unchanged(machine)) render(machine);
    core_.looked(machine, screen_->next_change(machine));
  }

  bool wait_for_key(Machine& machine, std::string& why) override {
    while (machine.keyboard.empty()) {
      if (!session_.has_input() || keys_.closed()) {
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
      terminal_player_.restore_title();
      // An answer still on its way would land on the shell's command line.
      const SteadyClock::time_point until = SteadyClock::now() + std::chrono::milliseconds(500);
      while (pacer_->awaiting() && session_.has_input() && !keys_.closed() &&
             SteadyClock::now() < until)
        wait_for_terminal(machine, std::chrono::milliseconds(20));
      give_back_screen(machine, *screen_, session_, output_);
    }
    messages_.release();
  }

 private:
  // The device: a sleep in poll(), no longer than an escape sequence may
  // stay open.
  Woken sleep_until(Machine& machine, SteadyClock::time_point target) override {
    if (StopSignals::pending() != 0) return Woken::kStop;
    const SteadyClock::time_point now = SteadyClock::now();
    const auto wait = target > now ? target - now : SteadyClock::duration::zero();
    if (wait_for_terminal(machine, keys_.wait_at_most(wait))) return Woken::kInput;
    return StopSignals::pending() != 0 ? Woken::kStop : Woken::kTimeUp;
  }

  // Something the host must see to before it sleeps long: keys to type, an
  // escape still open, output on its way, an answer awaited, a resize.
  bool busy() const override {
    return !typed_.empty() || keys_.escape_open() || output_.waiting() > 0 || pacer_->awaiting() ||
           resized_;
  }

  // Sleeps up to `wait` in poll(): keys are read, waiting output goes out,
  // a resize is noted, and a signal (a stop, job control) wakes it. True
  // when anything came (a key, a resize, a signal).
  bool wait_for_terminal(Machine& machine, SteadyClock::duration wait) {
    const bool reading = session_.has_input() && !keys_.closed();
    const TerminalPoll poll =
        poll_terminal(reading ? session_.input_fd() : -1,
                      output_.waiting() > 0 ? session_.output_fd() : -1, wait);
    bool came = poll.woken;
    if (TtySession::take_resized()) came = resized_ = true;
    if (poll.input) {
      keys_.read(session_.input_fd());
      type_keys(machine);
    }
    if (poll.writable) output_.flush();
    keys_.tick();
    type_keys(machine);
    if (TtySession::take_stop_request()) {
      came = true;
      stopped(machine, true);
    }
    if (TtySession::take_continued()) {
      came = true;
      stopped(machine, false);
    }
    return came;
  }

  // Job control: the terminal goes back to the shell as it was and the
  // process stops (`ours`), or it was stopped from outside and the shell may
  // have set its own modes meanwhile. Once continued, raw mode and the whole
  // picture come back, and emulated time goes on from where it stood, not
  // over the stopped time.
  void stopped(Machine& machine, bool ours) {
    if (!session_.is_open()) return;
    const Micros emulated =
        std::max(machine.now_us(),
                 core_.pace().emulated_at(ours ? SteadyClock::now() : pacer_->last_look()));
    output_.drain();
    if (ours) {
      session_.suspend();
      TtySession::take_continued();  // suspend() has taken the terminal back already
    } else {
      session_.resume();
    }
    core_.resume_at(emulated);
    keys_.reset_decoder();
    resized_ = true;  // the size may have changed meanwhile; everything is drawn anew
    render(machine);
  }

  void type_keys(Machine& machine) {
    bool suspend_asked = false;
    for (const DecodedKey& k : keys_.take()) {
      if (k.reply)
        pacer_->answered();
      else if (k.suspend)
        suspend_asked = true;
      else if (!terminal_player_.take(k))
        typed_.push_back(k);
    }
    if (suspend_asked) stopped(machine, true);
  }

  // Held at the moment the player stands at: its picture, no keys for the
  // program, until the player goes on or runs on to a later moment; a seek
  // back throws RunRestart.
  void hold(Machine& machine) {
    typed_.clear();
    resized_ = true;  // the whole screen of that moment
    render(machine);
    terminal_player_.show_title();
    for (;; wait_for_terminal(machine, std::chrono::milliseconds(250))) {
      // Ctrl-C while held is the interrupt the terminal's raw mode keeps from us.
      if (const int signal = terminal_player_.interrupted() ? SIGINT : StopSignals::pending())
        throw RunStopped{kExitSignalBase + signal, StopSignals::describe(signal)};
      if (resized_) render(machine);
      // Moves pressed on the way here first.
      if (terminal_player_.play(machine, core_)) return;
    }
  }

  void render(Machine& machine) {
    std::string out;
    if (resized_) {
      resized_ = false;
      screen_->resize(session_.size(), out);
    }
    const bool picture = screen_->render(machine, out);
    if (picture && session_.has_input() && !keys_.closed())
      pacer_->frame_sent(out, SteadyClock::now(), tmux_);
    if (!out.empty()) output_.send(out);
  }

  std::string_view program_name_;
  HeldMessages messages_;
  RealTimeCore core_;
  TtySession session_;
  TtyOutput output_;
  TerminalKeys keys_;
  std::vector<KeyStroke> typed_;  // for the next on_time()
  std::optional<TerminalScreen> screen_;
  std::optional<FramePacer> pacer_;
  bool tmux_ = false;  // pictures go through tmux
  bool resized_ = false;
  Player player_;
  TerminalPlayer terminal_player_;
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
