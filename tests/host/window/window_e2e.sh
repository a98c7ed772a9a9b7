#!/usr/bin/env bash
# A program in the window host, under Xvfb, against the headless host:
#   window_e2e.sh PROGRAM KEYS SHOT_MS...
# Both run the same key script; the window runs at --speed=8 in real time.
# The program must end by itself with the same status in both, and every shot
# (.png and .cells at each SHOT_MS, and at the end) must be the same bytes.
# When the end shot is written the window shows the end screen with DOS's
# prompt, waiting for a key; the test captures it (capture.png, kept in
# $WINDOW_E2E_KEEP when set) and ends the run with SIGTERM, which the host
# treats as a close: the status stays the program's.
# ZEL_PROGRAM_PRELOAD, when set, is preloaded into the window run (sanitizer
# builds keep the OpenGL driver mapped to the end; see CMakeLists.txt).
set -uo pipefail
program=$1 keys=$2
shift 2
name=$(basename "$program")
. "$(dirname "$0")/../../common/waits.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

shots() {  # shots PREFIX: the --shot options
  local t
  for t in $times; do printf -- '--shot=%s:%s-%s.png --shot=%s:%s-%s.cells ' "$t" "$1" "$t" "$t" "$1" "$t"; done
  printf -- '--shot=end:%s-end.png --shot=end:%s-end.cells' "$1" "$1"
}
times="$*"

# shellcheck disable=SC2046
"$program" --host=headless --keys="$keys" $(shots headless) 2>headless.err
headless_rc=$?

# shellcheck disable=SC2046
LD_PRELOAD="${ZEL_PROGRAM_PRELOAD:-}" "$program" --host=window --speed=8 --keys="$keys" $(shots window) 2>window.err &
pid=$!
ended() { [ -f window-end.cells ] || ! kill -0 "$pid" 2>/dev/null; }
wait_until 120 ended
if [ ! -f window-end.cells ]; then
  echo "FAIL: $name in the window wrote no end shot"; cat window.err
  kill "$pid" 2>/dev/null; exit 1
fi

# The window is 4:3 and the picture fills it: scaled back to the adapter's
# 720x400, the window's content is the end shot (but for DOS's prompt and the
# cursor, which the window adds), once the window has presented it.
fail=0
window_id=$(xwininfo -name "$name" | awk '/Window id:/ { print $4 }')
geometry=$(xwininfo -id "$window_id" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
read -r ww wh <<<"$geometry"
if [ $((ww * 3)) -ne $((wh * 4)) ]; then echo "FAIL: the window is ${ww}x${wh}, not 4:3"; fail=1; fi
rmse=""
shows_end_shot() {
  import -window "$window_id" window.png 2>/dev/null || return 1
  convert window.png -resize '720x400!' window-720.png
  rmse=$(compare -metric RMSE window-720.png headless-end.png null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
  awk -v e="$rmse" 'BEGIN { exit !(e != "" && e < 0.15) }'
}
if ! wait_until 20 shows_end_shot; then
  echo "FAIL: the window's picture is not the end shot at 4:3 (RMSE ${rmse:-none})"; fail=1
fi
import -window root capture.png
[ -n "${WINDOW_E2E_KEEP:-}" ] && mkdir -p "$WINDOW_E2E_KEEP" && cp capture.png "$WINDOW_E2E_KEEP/$name-end-window.png"
kill -0 "$pid" 2>/dev/null || { echo "FAIL: $name's window did not wait at the end screen"; exit 1; }
kill -TERM "$pid"
wait "$pid"
window_rc=$?

if [ "$headless_rc" -ne "$window_rc" ]; then
  echo "FAIL: exit status headless $headless_rc, window $window_rc"; fail=1
fi
for f in headless-*; do
  w=window-${f#headless-}
  if ! cmp -s "$f" "$w"; then echo "FAIL: $w differs from $f"; fail=1; fi
done
n=$(ls headless-* | wc -l)
[ "$fail" -eq 0 ] && echo "ok: $name exit $window_rc, $n shots equal to the headless host's, ${ww}x${wh} window showing the end shot (RMSE $rmse)"
[ "$fail" -eq 0 ] || { echo "--- window stderr"; cat window.err; }
exit "$fail"
