#!/usr/bin/env bash
# A person's run in the window, replayed headless from its trace:
#   window_replay.sh INFOVIEW
# infoview runs in the window at --speed=4 with --trace, and xdotool types
# at odd moments: Right while the intro types the user name, Enter during
# the fades between the intro and the menu (both wait in the buffer for the
# menu, which opens the member roster), Down, Down and PgDn in the viewer,
# and Ctrl+Pause there, which ends the program (255). The moments are found
# from the trace as it is written: the intro's two beeps are at 17056 and
# 37826 ms. Then `--host=headless --keys=@run.jsonl` must give the same
# status, the same end shots (.png, .cells) byte for byte and the same
# trace, key for key and moment for moment.
# ZEL_PROGRAM_PRELOAD, when set, is preloaded into the window run (see
# CMakeLists.txt).
set -uo pipefail
program=$1
name=$(basename "$program")
command -v xdotool >/dev/null 2>&1 || { echo "xdotool missing: skipped (scripts/dev/setup installs it)"; exit 77; }
. "$(dirname "$0")/../../common/waits.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
speed=4

fail() {
  echo "FAIL: $*"
  echo "--- window stderr"; cat window.err
  echo "--- run.jsonl"; grep -v tone run.jsonl
  kill "$pid" 2>/dev/null
  exit 1
}
# wait_for PATTERN SECONDS: until a line of the trace matches.
wait_for() {
  local until=$((SECONDS + $2))
  until grep -q -- "$1" run.jsonl 2>/dev/null; do
    kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.01
  done
}
# at MS: sleeps until the emulated moment MS, from the wall time of the
# beep whose emulated moment is $anchor_ms.
at() {
  local now
  now=$(date +%s.%N)
  sleep "$(awk -v a="$anchor_wall" -v am="$anchor_ms" -v t="$1" -v s="$speed" -v n="$now" \
    'BEGIN { d = a + (t - am) / 1000 / s - n; printf "%.3f", (d > 0 ? d : 0) }')"
}

LD_PRELOAD="${ZEL_PROGRAM_PRELOAD:-}" "$program" --host=window --speed=$speed --trace=run.jsonl \
  --shot=end:window-end.png --shot=end:window-end.cells 2>window.err &
pid=$!
window=$(window_named "$name" 60) || fail "no window"
# With no window manager the keyboard goes where the pointer is.
xdotool mousemove --window "$window" 100 100

wait_for '"hz": 9000' 20 || fail "no first beep"
anchor_wall=$(date +%s.%N) anchor_ms=17056
at 19500 # the user name types from 18666 to 22341 ms
xdotool key Right
wait_for '"hz": 7000' 20 || fail "no second beep"
anchor_wall=$(date +%s.%N) anchor_ms=37826
at 45575 # the fade to black ends, the fade back in begins: 44551 to 46599 ms
xdotool key Return
wait_for '"key-read", "ch": 13' 20 || fail "the menu read no Enter"
sleep 0.35
xdotool key Down
sleep 0.23
xdotool key Down
sleep 0.31
xdotool key Next
sleep 0.27
xdotool key ctrl+Pause
wait_until 60 test -f window-end.cells || fail "no end shot"
kill -TERM "$pid"
wait "$pid"
window_rc=$?

"$program" --host=headless --keys=@run.jsonl --trace=replay.jsonl \
  --shot=end:replay-end.png --shot=end:replay-end.cells 2>replay.err
replay_rc=$?

status=0
bad() { echo "FAIL: $*"; status=1; }
[ "$window_rc" -eq 255 ] || bad "the window's run ended with $window_rc, not 255 (Ctrl-Break)"
[ "$replay_rc" -eq "$window_rc" ] || bad "exit status window $window_rc, replay $replay_rc"
cmp -s window-end.png replay-end.png || bad "the end shots (.png) differ"
cmp -s window-end.cells replay-end.cells || bad "the end shots (.cells) differ"
# Each key where it was aimed: the trace's typed keys in order, Ctrl-Break's
# 0000h last.
typed=$(grep '"key-typed"' run.jsonl | sed 's/.*"t": \([0-9.]*\).*"ch": \([0-9]*\), "scan": \([0-9]*\).*/\1:\2\/\3/' | tr '\n' ' ')
read -r right enter down1 down2 pgdn brk rest <<<"$typed"
awk -v r="${right%%:*}" 'BEGIN { exit !(r > 18666 && r < 22341) }' ||
  bad "Right at ${right%%:*} ms, not while the user name types"
awk -v e="${enter%%:*}" 'BEGIN { exit !(e > 44551 && e < 46599) }' ||
  bad "Enter at ${enter%%:*} ms, not during the fades"
[ "${right#*:}/${enter#*:}/${down1#*:}/${down2#*:}/${pgdn#*:}/${brk#*:}" = "0/77/13/28/0/80/0/80/0/81/0/0" ] ||
  bad "the typed keys are $typed"
[ -z "$rest" ] || bad "more keys typed than sent: $typed"
reads() { grep '"key-read"' "$1" | sed 's/, "ev": "key-read"//'; }
[ "$(reads run.jsonl)" = "$(reads replay.jsonl)" ] || bad "the keys were read at other moments on replay"
cmp -s run.jsonl replay.jsonl || { bad "the traces differ"; diff run.jsonl replay.jsonl | head -20; }
if [ "$status" -eq 0 ]; then
  echo "ok: $name in the window and replayed headless: status $replay_rc, end shots and traces equal;" \
    "typed $typed"
else
  echo "--- window stderr"; cat window.err
  echo "--- replay stderr"; cat replay.err
  echo "--- run.jsonl"; grep -v tone run.jsonl
fi
exit "$status"
