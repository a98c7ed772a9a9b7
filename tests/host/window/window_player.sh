#!/usr/bin/env bash
# The window's player, under Xvfb, against the headless host:
#   window_player.sh INFOVIEW
# infoview at --speed=8 with two keys at the menu (@47000 right, @49000
# right) is paused past both: two screenshots (F12) a second apart are the
# same, and after a refresh forward, two back, a second back and Home each
# screenshot is the headless --shot within the refresh the title names. Then
# on to 48 s, where it goes on: the key at 49 s is dropped, so a pause later
# shows the headless run with the first key only. A seek back over a minute
# (from past 60 s to 0 s, and to one refresh before) is timed and printed.
# ZEL_PROGRAM_PRELOAD, when set, is preloaded into the window run.
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
keys='@47000 right @49000 right'

fail() { echo "FAIL: $*"; cat window.err; exit 1; }
title() { xdotool getwindowname "$window" 2>/dev/null; }
# The held moment of the title in ms, "" while not held.
held_ms() { title | sed -n 's/^infoview: Paused at \([0-9]*\)\.\([0-9]*\) s.*/\1\2/p' | sed 's/^0*\([0-9]\)/\1/'; }
# wait_for COMMAND...: until it succeeds, for at most 60 s.
wait_for() {
  local deadline=$((SECONDS + 60))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.02
  done
}
# key KEY...: pressed in the window, then held again at a moment other than
# the one before (or the same, for a move that cannot go anywhere).
is_held() { [ -n "$(held_ms)" ]; }
is_live() { [ "$(title)" = infoview ]; }
before=""
held_other() { local m; m=$(held_ms); [ -n "$m" ] && [ "$m" != "$before" ]; }
move() {
  before=$(held_ms)
  xdotool key --window "$window" "$@"
  wait_for held_other || fail "no new moment after $*: $(title)"
}
shots=0
# screenshot: F12 in the window; $shot is its file once it is whole.
screenshot() {
  shots=$((shots + 1))
  shot=$(printf 'infoview-%04d.png' "$shots")
  xdotool key --window "$window" F12
  wait_for grep -q "screenshot written to .*$shot" window.err || fail "no screenshot $shot"
}
# same_as_headless FILE KEYS: FILE is the headless shot within the refresh held.
same_as_headless() {
  local ms
  ms=$(held_ms)
  "$program" --host=headless --keys="$2" --shot="$((ms + 1)):headless-$ms.png" 2>/dev/null
  [ "$(compare -metric AE "$1" "headless-$ms.png" null: 2>&1)" = 0 ] ||
    fail "at $ms ms the window shows $1, not the headless shot"
}

LD_PRELOAD="${ZEL_PROGRAM_PRELOAD:-}" "$program" --host=window --speed=8 --keys="$keys" 2>window.err &
pid=$!
wait_for xdotool search --name '^infoview$' >/dev/null || fail "no window"
window=$(xdotool search --name '^infoview$' | head -1)

# Paused past both keys.
pause_past() {
  xdotool key --window "$window" Pause
  wait_for is_held || fail "the Pause key did not pause"
  [ "$(held_ms)" -gt "$1" ] && return 0
  xdotool key --window "$window" space
  wait_for is_live || fail "Space did not go on"
  return 1
}
wait_for pause_past 50000 || fail "never paused past 50 s"

screenshot
first=$shot
sleep 1
screenshot
cmp -s "$first" "$shot" || fail "the picture changed while paused"
same_as_headless "$shot" "$keys"

for step in period comma comma Left Home; do
  # shellcheck disable=SC2086
  move $step
  screenshot
  same_as_headless "$shot" "$keys"
done
[ "$(held_ms)" = 0 ] || fail "Home went to $(held_ms) ms"

# On to 48 s, between the keys, and on from there: the second key goes.
for _ in 1 2 3 4; do move Page_Up; done
for _ in 1 2 3 4 5 6 7 8; do move Right; done  # 47.9 s: each lands at its refresh start
[ "$(held_ms)" -gt 47000 ] && [ "$(held_ms)" -lt 49000 ] || fail "not between the keys: $(held_ms) ms"
xdotool key --window "$window" space
wait_for is_live || fail "Space did not go on"
wait_for pause_past 50000 || fail "never paused past 50 s again"
screenshot
same_as_headless "$shot" '@47000 right'
"$program" --host=headless --keys="$keys" --shot="$(($(held_ms) + 1)):both.png" 2>/dev/null
[ "$(compare -metric AE "$shot" both.png null: 2>&1)" != 0 ] || fail "the dropped key shows"

# A minute back: past 60 s to the start, and to the refresh before (a replay
# of a minute).
xdotool key --window "$window" space
wait_for is_live
wait_for pause_past 61000 || fail "never paused past 61 s"
for step in Home; do
  start=$(date +%s%N)
  move $step
  echo "seek from past 60 s to $(held_ms) ms: $((($(date +%s%N) - start) / 1000000)) ms"
done
for _ in 1 2 3 4 5 6; do move Page_Up; done
move Right
move Right
start=$(date +%s%N)
move comma
echo "seek one refresh back from past 60 s (a replay to $(held_ms) ms): $((($(date +%s%N) - start) / 1000000)) ms"
echo "PASS"
