// The player of a real-time host (window, terminal): the run paused where it
// stands, stepped and sought while paused, and gone on from there.
//
// A pause holds at the first refresh start the run reaches once asked (and
// once the Machine has reached the moment the key came at), after the
// program's turn there: the picture then is what a --shot within that
// refresh shows. While held, the host shows that picture, plays nothing and
// gives the program no keys; its keys are the player's (player_move_of).
// A later moment is run on to without sleeping, sound or picture, and held
// there. An earlier one (or a later one past a key the run took) is a fresh
// run: the host throws RunRestart, and the launcher powers on anew and runs
// the program again with the keys the run took up to that moment, each at its
// moment; that run goes as fast to the moment and holds there. Going on from
// a moment drops the keys the run took after it.
//
// The keys come from the Machine's trace events (it is the Machine's trace
// sink, passing every event on), as a trace holds them, so that the fresh
// run types each again at the very step it was typed first (run.h). A run
// writing files (--trace, --shot, --audio, --record, a recording started)
// cannot go back: its files follow one run from power-on.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/host/keys/key_stroke.h"
#include "platform/host/options/key_script.h"
#include "platform/host/options/options.h"
#include "platform/keys.h"
#include "platform/trace.h"

namespace pc {
class Machine;
}

namespace pc::host {

// A seek back: the launcher runs the program again from power-on with `keys`
// (the same host kept).
struct RunRestart {
  std::vector<ScriptKey> keys;
};

enum class PlayerMove {
  kRefreshForward,
  kRefreshBack,
  kSecondForward,
  kSecondBack,
  kTenSecondsForward,
  kTenSecondsBack,
  kStart,
  kGoOn,
};

// The player's key while held: `.` `,` a refresh, Left/Right a second,
// PgUp/PgDn and Up/Down ten seconds, Home the start, Space goes on.
std::optional<PlayerMove> player_move_of(KeyPress key);

// Why a run with these options cannot go back (the files it writes), or empty.
std::string back_refused_for(const LaunchOptions& options);

// "Paused at 30.000 s": the moment in seconds with milliseconds.
std::string paused_at_text(Micros at_us);

class Player final : public TraceSink {
 public:
  // `back_refused`: why the run cannot go back (its files), empty when it can.
  explicit Player(std::string back_refused) : back_refused_(std::move(back_refused)) {}

  // A run starts (the first, or a fresh one for a seek back): its keys are
  // watched from here. True when it is a fresh run of the player's, replayed
  // without sleeping, sound or picture to the moment it holds at.
  bool start(Machine& machine);
  // The run can no longer go back (a recording started): `why`.
  void refuse_back(std::string why) {
    if (back_refused_.empty()) back_refused_ = std::move(why);
  }

  // The user asked for a pause.
  void ask_pause() { pause_asked_ = true; }
  bool held() const { return held_us_.has_value(); }
  Micros held_us() const { return *held_us_; }

  // At the start of a stretch: whether the run holds here (`input_due`: the
  // Machine has reached the moment the host's input came at).
  bool holds_here(const Machine& machine, bool input_due);
  // Whether the stretch up to `to_us` is run through on the way to a moment:
  // no sleep, no sound, no picture, no live keys.
  bool running_on(Micros to_us) const { return target_us_ && to_us <= *target_us_; }
  bool running_on() const { return target_us_.has_value(); }

  enum class Step { kHold, kRunOn, kGoOn };
  // A move while held: stays held (the moment it stands at, or a move back
  // refused: refused() says why), runs on to a later moment, or goes on. A
  // move back throws RunRestart.
  Step move(PlayerMove move);
  const std::string& refused() const { return refused_; }

  // The host's pause key (Pause, F9): a pause asked, or a go on while the
  // keys are the player's.
  void pause_key();
  // The host's keys are the player's: held, or on the way to a moment (they
  // wait for it).
  bool has_keys() const { return held() || running_on(); }
  // One of them: a move is kept for play_move(); other keys, Ctrl-Break and
  // keys while the player has none do nothing.
  void key(const KeyStroke& stroke);
  // The next move kept, played (move()) while held: its step, none when none
  // is kept or the run is not held.
  std::optional<Step> play_move();
  // The moves kept, played while held: `held()` after each that leaves the
  // run held, `going_on()` before the one that goes on. True once a move ran
  // on or went on (the host's hold is over), false when none is left.
  bool play_moves(const std::function<void()>& held, const std::function<void()>& going_on);

  // The title while held: "infoview: Paused at 30.000 s".
  std::string title(std::string_view program) const;

  void record(Micros t_us, std::string_view ev, std::initializer_list<TraceField> fields) override;

 private:
  TraceSink* next_ = nullptr;
  std::vector<ScriptKey> keys_;      // the keys the run took, by moment
  std::optional<Micros> target_us_;  // the moment run on to, held there
  std::optional<Micros> held_us_;
  std::optional<Micros> restart_to_us_;  // the moment the next fresh run holds at
  bool replaying_ = false;               // a fresh run on its way: its keys are known
  bool pause_asked_ = false;
  std::string back_refused_;
  std::string refused_;
  std::deque<PlayerMove> moves_;  // pressed, for play_move()
};

}  // namespace pc::host
