#!/usr/bin/env bash
# Each key's picture, with no further input, as a user sees it:
#   window_look.sh INFOVIEW
# infoview runs in the window at --speed=8; at its menu xdotool types Enter,
# Down three times in the newsletter, Esc, Right and Enter, one at a time.
# After each, the window must show the screen that the headless host leaves
# once the program waits again after the same keys (its end shot, compared
# cell by cell at 80x25: each text cell's mean colour), within the program's
# own time for the key (from the headless run), one refresh and 100 ms.
# The window is looked at again and again from the key on; the first look
# that begins after that deadline must show it.
# ZEL_PROGRAM_PRELOAD, when set, is preloaded into the window run (see
# CMakeLists.txt).
set -uo pipefail
program=$1
name=$(basename "$program")
command -v xdotool >/dev/null 2>&1 || { echo "xdotool missing: skipped (scripts/dev/setup installs it)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
speed=8
refresh_us=14268
words=(enter down down down esc right enter)
xkeys=(Return Down Down Down Escape Right Return)

fail() {
  echo "FAIL: $*"
  echo "--- window stderr"; cat window.err 2>/dev/null
  kill "$pid" 2>/dev/null
  exit 1
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
cells() { convert "$1" -scale '80x25!' "$2"; }

# The references: reference N is the screen after the first N keys, and
# wait N the emulated ms at which the program then waits for the next one
# (untimed keys each come as the program next waits).
script=""
waits=()
for i in $(seq 0 ${#words[@]}); do
  [ "$i" -gt 0 ] && script="$script ${words[$((i - 1))]}"
  "$program" --host=headless --keys="$script" --shot=end:ref$i.png 2>ref$i.err
  waits+=("$(sed -n 's/.*(at \([0-9.]*\) ms).*/\1/p' ref$i.err)")
  [ -n "${waits[$i]}" ] || { echo "FAIL: the headless run with '$script' did not wait for a key"; cat ref$i.err; exit 1; }
  cells ref$i.png ref$i-cells.png
done

# shows N: the window's picture is reference N, every cell within 8 %.
shows() {
  import -window "$window" look.png 2>/dev/null || return 1
  cells look.png look-cells.png
  [ "$(compare -metric AE -fuzz 8% look-cells.png "ref$1-cells.png" null: 2>&1)" = 0 ]
}

LD_PRELOAD="${ZEL_PROGRAM_PRELOAD:-}" "$program" --host=window --speed=$speed 2>window.err &
pid=$!
window=""
for _ in $(seq 1 100); do
  window=$(xdotool search --name "^$name\$" 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window"
# With no window manager the keyboard goes where the pointer is.
xdotool mousemove --window "$window" 100 100

# The menu, after the intro (some 6 s at this speed).
start=$(now_ms)
until shows 0; do
  kill -0 "$pid" 2>/dev/null || fail "the window ended before the menu"
  [ $(($(now_ms) - start)) -lt 60000 ] || fail "no menu within 60 s"
done

report=""
for i in "${!words[@]}"; do
  n=$((i + 1))
  xdotool key "${xkeys[$i]}"
  sent=$(now_ms)
  deadline=$(awk -v s="$sent" -v a="${waits[$i]}" -v b="${waits[$n]}" -v r="$refresh_us" -v v="$speed" \
    'BEGIN { printf "%.0f", s + ((b - a) + r / 1000) / v + 100 }')
  late_look=""
  until { look=$(now_ms); shows "$n"; }; do
    if [ "$look" -gt "$deadline" ]; then
      late_look=$look
      break
    fi
  done
  if [ -n "$late_look" ]; then
    # Not there at the first look after the deadline: how long it took, if at all.
    until shows "$n"; do
      [ $(($(now_ms) - sent)) -lt 3000 ] || fail "${words[$i]} (key $n): not shown within 3 s with no further input"
    done
    fail "${words[$i]} (key $n): shown after $(($(now_ms) - sent)) ms, later than $((deadline - sent)) ms"
  fi
  report="$report ${words[$i]}:$((look - sent))/$((deadline - sent))ms"
done
kill -TERM "$pid"
wait "$pid"
echo "ok: $name in the window showed each key's picture (looked at after ms / deadline):$report"
