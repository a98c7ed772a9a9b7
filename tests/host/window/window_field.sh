#!/usr/bin/env bash
# The window host where X gives it trouble, under a bare Xvfb (no window
# manager, as a kiosk X session):
#   window_field.sh PROGRAM
# 1. Fullscreen (F11) and back: the window covers the screen with the
#    picture at 4:3, then has its old size again and shows the picture, not
#    black.
# 2. The window's client killed from outside (xdotool windowkill, as xkill
#    does): status 130, one line, and the end shot, the trace with its exit
#    and the audio written.
# ZEL_PROGRAM_PRELOAD, when set, is preloaded into the program (see
# CMakeLists.txt).
set -uo pipefail
program=$1
name=$(basename "$program")
command -v xdotool >/dev/null 2>&1 || { echo "xdotool missing: skipped (scripts/dev/setup installs it)"; exit 77; }
. "$(dirname "$0")/../../common/waits.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail=0

mean() { convert "$1" -colorspace Gray -format '%[fx:mean]' info:; }
size() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
screen=$(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
find_window() { window_named "$name" 60; }  # the program's window, once it is there
sized() { [ "$(size "$1")" = "$2" ]; }
wait_for_size() { wait_until 30 sized "$@"; }  # wait_for_size WINDOW SIZE
# Screenshots of WINDOW into FILE until CHECK FILE holds: wait_for_picture WINDOW FILE CHECK
picture_holds() { import -window "$1" "$2" 2>/dev/null && "$3" "$2"; }
wait_for_picture() { wait_until 30 picture_holds "$@"; }

# The menu, which stays still but for its glow: the shot at its moment is
# written once the run has come to it.
LD_PRELOAD="${ZEL_PROGRAM_PRELOAD:-}" "$program" --host=window --speed=50 --shot=47500:menu.png 2>run1.err &
pid=$!
window=$(find_window)
[ -n "$window" ] || { echo "FAIL: no window"; cat run1.err; kill "$pid"; exit 1; }
wait_until 60 viewable "$window"
wait_until 60 test -f menu.png || { echo "FAIL: the run did not reach the menu"; cat run1.err; kill "$pid"; exit 1; }
lit() { awk -v m="$(mean "$1")" 'BEGIN { exit !(m > 0.005) }'; }
wait_for_picture "$window" before.png lit
windowed=$(size "$window")
# With no window manager the keyboard goes where the pointer is.
xdotool mousemove --window "$window" 100 100
xdotool key F11
if ! wait_for_size "$window" "$screen"; then
  echo "FAIL: fullscreen is $(size "$window"), not the screen's $screen"; fail=1
  xwininfo -id "$window"; cat run1.err
fi
# The screen's 4:3 rectangle, scaled to the window's old size, is the
# picture the window showed.
sw=${screen%x*} sh=${screen#*x}
if [ $((sw * 3)) -gt $((sh * 4)) ]; then ph=$sh pw=$((sh * 4 / 3)); else pw=$sw ph=$((sw * 3 / 4)); fi
rmse=""
fullscreen_shows_picture() {
  convert "$1" -crop "${pw}x${ph}+$(((sw - pw) / 2))+$(((sh - ph) / 2))" +repage \
    -resize "${windowed}!" fullscreen-scaled.png
  rmse=$(compare -metric RMSE fullscreen-scaled.png before.png null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
  awk -v e="$rmse" 'BEGIN { exit !(e != "" && e < 0.15) }'
}
if ! wait_for_picture root fullscreen.png fullscreen_shows_picture; then
  echo "FAIL: fullscreen does not show the picture at 4:3 over the screen (RMSE ${rmse:-none})"; fail=1
fi
xdotool key F11
if ! wait_for_size "$window" "$windowed"; then
  echo "FAIL: back from fullscreen the window is $(size "$window"), not $windowed"; fail=1
fi
m_before=$(mean before.png) m_after=""
not_black() {
  m_after=$(mean "$1")
  awk -v a="$m_after" -v b="$m_before" 'BEGIN { exit !(a > 0.5 * b && b > 0.005) }'
}
if ! wait_for_picture "$window" after.png not_black; then
  echo "FAIL: back from fullscreen the window is black (mean $m_after, before $m_before)"; fail=1
fi
kill -TERM "$pid"
wait "$pid"
[ "$fail" -ne 0 ] && { mkdir -p "${WINDOW_FIELD_KEEP:-/tmp}/window-field"; cp ./*.png "${WINDOW_FIELD_KEEP:-/tmp}/window-field/"; }

# The window's client killed from outside.
LD_PRELOAD="${ZEL_PROGRAM_PRELOAD:-}" "$program" --host=window --speed=8 --trace=trace.jsonl \
  --shot=end:end.png --audio=audio.wav 2>run2.err &
pid=$!
window=$(find_window)
wait_until 60 viewable "$window"
wait_until 60 test -s trace.jsonl  # the run under way
xdotool windowkill "$window"
wait "$pid"
rc=$?
[ "$rc" -eq 130 ] || { echo "FAIL: killed window: status $rc, not 130"; fail=1; }
tail -n 1 trace.jsonl | grep -q '"ev": "exit", "code": 130}' ||
  { echo "FAIL: the trace does not end with the exit"; tail -n 2 trace.jsonl; fail=1; }
[ -s end.png ] || { echo "FAIL: no end shot"; fail=1; }
[ "$(stat -c %s audio.wav 2>/dev/null || echo 0)" -gt 44 ] || { echo "FAIL: no audio"; fail=1; }
if [ "$(wc -l <run2.err)" -ne 1 ] || ! grep -q "^$name: the connection to the display was lost" run2.err; then
  echo "FAIL: the killed window's message:"; cat run2.err; fail=1
fi

[ "$fail" -eq 0 ] && echo "ok: $name fullscreen $screen and back to $windowed without a window manager; killed window: 130 with its files"
exit "$fail"
