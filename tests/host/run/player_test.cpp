// The player's keys as a host hands them on: the pause key asks for a pause
// and, once held, goes on; while held the keys are kept as moves and played
// in order.
#include "platform/host/run/player.h"

#include <gtest/gtest.h>

#include "platform/machine.h"

namespace pc::host {
namespace {

KeyStroke key(const char* name) { return KeyStroke{false, *key_for_name(name)}; }

TEST(Player, ThePauseKeyHoldsAndTheKeysWhileHeldAreMovesPlayedInOrder) {
  Machine machine;
  Player player("");
  EXPECT_FALSE(player.start(machine));
  EXPECT_FALSE(player.has_keys());
  player.key(key("."));  // not held: no move kept
  player.pause_key();
  EXPECT_FALSE(player.holds_here(machine, false));  // the key's moment not reached yet
  ASSERT_TRUE(player.holds_here(machine, true));
  EXPECT_TRUE(player.has_keys());
  EXPECT_EQ(player.play_move(), std::nullopt);

  player.key(KeyStroke{true, {}});  // Ctrl-Break
  player.key(key("a"));
  player.key(key(","));  // a refresh back from the start: stays
  player.key(key("."));
  EXPECT_EQ(player.play_move(), Player::Step::kHold);
  EXPECT_EQ(player.play_move(), Player::Step::kRunOn);
  EXPECT_EQ(player.play_move(), std::nullopt);
  EXPECT_TRUE(player.has_keys());  // on the way to the moment
}

TEST(Player, ThePauseKeyWhileHeldGoesOn) {
  Machine machine;
  Player player("");
  player.start(machine);
  player.pause_key();
  ASSERT_TRUE(player.holds_here(machine, true));
  player.pause_key();
  player.pause_key();  // kept, but played only once held again
  EXPECT_EQ(player.play_move(), Player::Step::kGoOn);
  EXPECT_FALSE(player.has_keys());
  EXPECT_EQ(player.play_move(), std::nullopt);
}

// A step past a key is a fresh run with the keys so far, each at the look of
// its moment where the program first took it (as a trace replays).
TEST(Player, AFreshRunTypesEachKeyAgainAtItsLook) {
  Machine machine;
  Player player("");
  player.start(machine);
  player.record(5000, "key-typed", {{"ch", 13}, {"scan", 28}, {"look", 2}});
  player.pause_key();
  ASSERT_TRUE(player.holds_here(machine, true));
  player.key(key("."));  // a refresh on, past the key
  try {
    player.play_move();
    ADD_FAILURE() << "no fresh run";
  } catch (const RunRestart& restart) {
    ASSERT_EQ(restart.keys.size(), 1u);
    EXPECT_EQ(restart.keys[0].at_us, 5000u);
    EXPECT_EQ(restart.keys[0].look, 2);
    EXPECT_EQ(restart.keys[0].key, (KeyPress{13, 28}));
  }
}

}  // namespace
}  // namespace pc::host
