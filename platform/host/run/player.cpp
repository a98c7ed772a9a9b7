/*
 * Turns the player's keys into moves along emulated time and plays each as a stay, a run on, or a
 * RunRestart thrown with the keys to type again. record() gathers those keys from the trace
 * events, and move() cuts the list at the moment sought. start() has to come before each run: it
 * hooks the trace and makes the restart moment the new target. holds_here() then turns a reached
 * target or an asked pause into the hold that move() and title() need.
 */
#include "platform/host/run/player.h"

#include <algorithm>
#include <cstdio>

#include "platform/machine.h"

namespace pc::host {
namespace {

constexpr Micros kSecondUs = 1'000'000;

// The refresh start at or before `t`.
Micros landed(Micros t) { return refresh_start_us(refresh_at(t)); }

// Stops at 0: a second back from 400,000 us gives 0, not a difference below zero.
Micros earlier(Micros from_us, Micros by_us) { return from_us > by_us ? from_us - by_us : 0; }

Micros moment_of(PlayerMove move, Micros held_us) {
  const std::uint64_t refresh = refresh_at(held_us);
  switch (move) {
    case PlayerMove::kRefreshForward:
      return refresh_start_us(refresh + 1);
    case PlayerMove::kRefreshBack:
      return refresh_start_us(refresh > 0 ? refresh - 1 : 0);
    case PlayerMove::kSecondForward:
      // Rounded down to a refresh start, since holds_here() accepts no other moment: a target
      // inside a refresh would be held at the start of the next one.
      return landed(held_us + kSecondUs);
    case PlayerMove::kSecondBack:
      return landed(earlier(held_us, kSecondUs));
    case PlayerMove::kTenSecondsForward:
      return landed(held_us + 10 * kSecondUs);
    case PlayerMove::kTenSecondsBack:
      return landed(earlier(held_us, 10 * kSecondUs));
    case PlayerMove::kStart:
    case PlayerMove::kGoOn:
      break;
  }
  return 0;
}

}  // namespace

std::optional<PlayerMove> player_move_of(KeyPress key) {
  static const struct {
    const char* name;
    PlayerMove move;
  } kMoves[] = {
      {".", PlayerMove::kRefreshForward},
      {",", PlayerMove::kRefreshBack},
      {"right", PlayerMove::kSecondForward},
      {"left", PlayerMove::kSecondBack},
      {"pgup", PlayerMove::kTenSecondsForward},
      {"up", PlayerMove::kTenSecondsForward},
      {"pgdn", PlayerMove::kTenSecondsBack},
      {"down", PlayerMove::kTenSecondsBack},
      {"home", PlayerMove::kStart},
      {"space", PlayerMove::kGoOn},
  };
  for (const auto& [name, move] : kMoves)
    if (key_for_name(name) == key) return move;
  return std::nullopt;
}

std::string back_refused_for(const LaunchOptions& options) {
  for (const OptionRow* output : output_table()) {
    std::vector<std::string> files;
    output->files(options, files);
    if (!files.empty()) return "no step back while " + std::string(output->name) + " writes";
  }
  return {};
}

std::string paused_at_text(Micros at_us) {
  // Cut off, not rounded: 30,005,999 us is 30005 ms and reads "30.005".
  const Micros ms = at_us / 1000;
  char text[48];
  std::snprintf(text, sizeof text, "Paused at %llu.%03llu s",
                static_cast<unsigned long long>(ms / 1000),
                static_cast<unsigned long long>(ms % 1000));
  return text;
}

bool Player::start(Machine& machine) {
  // A fresh run may find this player already hooked; linking again would make next_ point to
  // itself and record() call itself without end.
  if (machine.trace != this) {
    next_ = machine.trace;
    machine.trace = this;
  }
  held_us_.reset();
  pause_asked_ = false;
  // Taken out as it is used, so that a later start() without a seek is an ordinary run.
  target_us_ = std::exchange(restart_to_us_, std::nullopt);
  replaying_ = target_us_.has_value();
  return replaying_;
}

bool Player::holds_here(const Machine& machine, bool input_due) {
  const Micros now = machine.now_us();
  if (now != landed(now)) return false;
  // The target goes first: a pause asked on the way does not cut the run short, and is used up by
  // the hold at the target.
  if (target_us_ && now >= *target_us_) {
    target_us_.reset();
    replaying_ = false;
  } else if (!(pause_asked_ && input_due && !target_us_)) {
    return false;
  }
  pause_asked_ = false;
  refused_.clear();
  held_us_ = now;
  return true;
}

Player::Step Player::move(PlayerMove move) {
  const Micros held = *held_us_;
  refused_.clear();
  if (move == PlayerMove::kGoOn) {
    // From here the run is this one: the keys it took later are dropped.
    std::erase_if(keys_, [held](const ScriptKey& key) { return *key.at_us > held; });
    held_us_.reset();
    return Step::kGoOn;
  }
  const Micros to = moment_of(move, held);
  if (to == held) return Step::kHold;
  // A recorded key after the held moment, up to and including `to`, has to be typed again, which
  // simply running on would not do.
  const bool key_between = std::any_of(keys_.begin(), keys_.end(), [&](const ScriptKey& key) {
    return *key.at_us > held && *key.at_us <= to;
  });
  if (to > held && !key_between) {
    target_us_ = to;
    held_us_.reset();
    return Step::kRunOn;
  }
  // A forward move past a recorded key gets here too, and is refused like a move back.
  if (!back_refused_.empty()) {
    refused_ = back_refused_;
    return Step::kHold;
  }
  // A copy, so that keys_ still has the later keys: with keys at 5 s and 12 s, a seek to 10 s
  // passes on the first, and a seek from there to 20 s finds the second and restarts with both.
  std::vector<ScriptKey> keys;
  for (const ScriptKey& key : keys_)
    if (*key.at_us <= to) keys.push_back(key);
  restart_to_us_ = to;
  throw RunRestart{std::move(keys)};
}

void Player::pause_key() {
  if (has_keys())
    moves_.push_back(PlayerMove::kGoOn);
  else
    ask_pause();
}

void Player::key(const KeyStroke& stroke) {
  if (stroke.ctrl_break || !has_keys()) return;
  if (const std::optional<PlayerMove> pressed = player_move_of(stroke.key))
    moves_.push_back(*pressed);
}

std::optional<Player::Step> Player::play_move() {
  if (moves_.empty() || !held()) return std::nullopt;
  const PlayerMove next = moves_.front();
  // Removed before it is played: move() may throw, and the fresh run would otherwise play the same
  // move again.
  moves_.pop_front();
  return move(next);
}

bool Player::play_moves(const std::function<void()>& held, const std::function<void()>& going_on) {
  while (const std::optional<Step> step = play_move()) {
    if (*step == Step::kHold) {
      held();
      continue;
    }
    if (*step == Step::kGoOn) going_on();
    return true;
  }
  return false;
}

std::string Player::title(std::string_view program) const {
  std::string title = std::string(program) + ": " + paused_at_text(*held_us_);
  if (!refused_.empty()) title += " (" + refused_ + ")";
  return title;
}

void Player::record(Micros t_us, std::string_view ev, std::initializer_list<TraceField> fields) {
  // Keys typed during a replay are in keys_ already; recording them would double them.
  if (ev == "key-typed" && !replaying_) {
    ScriptKey key;
    static_cast<KeyStroke&>(key) = typed_stroke(fields);
    key.at_us = t_us;
    // Typed again at the look of its moment where it was typed first, as a
    // trace's key is.
    key.look = static_cast<int>(trace_field(fields, "look"));
    key.waits_for_room = true;
    key.word = key_word(key);
    keys_.push_back(std::move(key));
  }
  if (next_) next_->record(t_us, ev, fields);
}

}  // namespace pc::host
