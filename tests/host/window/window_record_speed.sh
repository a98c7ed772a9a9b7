#!/usr/bin/env bash
# A window run at a speed its recording cannot follow (1440x1080 H.264 at
# hundreds of frames a second of wall time), under a bare Xvfb:
#   window_record_speed.sh INFOVIEW [SPEED]   (default 20)
# The recording holds the run back (it waits for its encoder), and the
# window still takes its keys and events: a key at the menu reaches the
# program, and a close (WM_DELETE_WINDOW, as a window manager sends it) ends
# the run with 130, with its files whole: the recording readable, the end
# shot, the trace ending with its exit, no temporary left behind.
# ZEL_PROGRAM_PRELOAD, when set, is preloaded into the program (see
# CMakeLists.txt).
set -uo pipefail
program=$1 speed=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
name=$(basename "$program")
for tool in xdotool python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool missing: skipped (scripts/dev/setup installs it)"; exit 77; }
done
. "$here/../../common/waits.sh"
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL: $*"
  echo "--- window stderr"; cat window.err
  echo "--- trace"; grep -v tone run.jsonl | tail -n 5
  exit 1
}
traced() { grep -q -- "$1" run.jsonl 2>/dev/null; }
ended() { ! kill -0 "$pid" 2>/dev/null; }

LD_PRELOAD="${ZEL_PROGRAM_PRELOAD:-}" "$program" --host=window --speed="$speed" --record=rec.mp4 \
  --trace=run.jsonl --shot=end:end.png 2>window.err &
pid=$!
window=$(window_named "$name" 60) || fail "no window"
# With no window manager the keyboard goes where the pointer is.
xdotool mousemove --window "$window" 100 100
# The intro's second beep (37826 ms), then a key, which the menu reads; at
# the menu, which only waits for keys, another key and the close.
wait_until 120 traced '"hz": 7000' || fail "the intro did not come to its second beep"
xdotool key Right
wait_until 60 traced '"key-read"' || fail "the menu read no key"
xdotool key Left
typed_twice() { [ "$(grep -c '"key-typed"' run.jsonl)" -ge 2 ]; }
wait_until 60 typed_twice || fail "the window took no key at the menu"
python3 "$here/close_window.py" "$window"
wait_until 60 ended || fail "the run went on after the window was closed"
wait "$pid"
rc=$?
[ "$rc" -eq 130 ] || fail "status $rc after a close, not 130"
tail -n 1 run.jsonl | grep -q '"ev": "exit", "code": 130}' || fail "the trace does not end with the exit"
[ -s end.png ] || fail "no end shot"
[ -s rec.mp4 ] || fail "no recording"
if command -v ffprobe >/dev/null 2>&1; then
  seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 rec.mp4)
  awk -v s="$seconds" 'BEGIN { exit !(s > 1) }' || fail "the recording does not read back (duration '$seconds')"
fi
left=$(find . -name '.*.tmp')
[ -z "$left" ] || fail "temporaries left: $left"
echo "ok: $name at --speed=$speed recording: a key taken after the intro, closed: 130 with its files (recording ${seconds:-?} s)"
