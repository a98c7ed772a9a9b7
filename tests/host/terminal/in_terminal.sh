#!/usr/bin/env bash
# The programs in real terminals that show pixels, under an X server (run it
# with tests/host/window/under_xvfb.sh), against the headless host's shots:
#
#   in_terminal.sh TERMINAL CASE BUILD_DIR
#
# TERMINAL: xterm (Debian's, as a VT340: sixels) or kitty (Debian's, kitty
# graphics, on Mesa's software OpenGL).
# CASE:
#   menu   infoview with --picture=sixel|kitty held still at its menu: the
#          screenshot of the terminal's window (import -window) shows the
#          headless shot pixel for pixel, 4:3; then SIGTERM ends the run and
#          the screen is given back clean: the menu printed in the terminal's
#          own cells, cell by cell in the shot's colours.
#   wave   wave with --picture=auto, ended by a key: auto says it chose the
#          terminal's pixels, and the exit screen printed in the terminal's
#          cells is the headless end shot, cell by cell in colour.
#   tmux   the menu case in tmux (allow-passthrough on, its status line on
#          top, in the background's colour): auto's choice is the terminal's
#          outside, and the picture is in the pane's place.
# Exits 77 (skipped) when the terminal or a tool is missing. The screenshots
# stay in BUILD_DIR/tests/host/terminal/in-terminal/.
set -uo pipefail
terminal=$1 case=$2 build=$3
infoview=$build/infoview/infoview wave=$build/wave/wave
compare=$build/tests/host/terminal/terminal_shot_compare
out=$build/tests/host/terminal/in-terminal
for tool in "$terminal" xdotool import; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped (scripts/dev/setup installs it)"; exit 77; }
done
# xterm's fonts: without them its font has no block or shade characters.
if [ "$terminal" = xterm ] && [ ! -e /usr/share/fonts/X11/misc/fonts.dir ]; then
  echo "xfonts-base missing: skipped (scripts/dev/setup installs it)"; exit 77
fi
if [ "$case" = tmux ]; then
  command -v tmux >/dev/null || { echo "tmux missing: skipped"; exit 77; }
fi
. "$(dirname "$0")/../../common/waits.sh"
mkdir -p "$out"
work=$(mktemp -d)
trap 'kill $(cat "$work/term.pid" 2>/dev/null) 2>/dev/null; tmux -L "zel-$$" kill-server 2>/dev/null; rm -rf "$work"' EXIT
name=$terminal-$case
background=123456
kitty_cols=140 kitty_rows=45
protocol=$([ "$terminal" = kitty ] && echo kitty || echo sixel)
# xterm's fixed font is bitmaps; kitty smooths its glyphs' edges.
cells=$([ "$terminal" = kitty ] && echo smoothed-cells || echo cells)

# The terminal, running COMMAND (a shell line) then waiting (the test ends
# it), in a window of its own.
open_terminal() {
  local line="$1; sleep 3600"
  if [ "$terminal" = xterm ]; then
    # -ti vt340: the sixel terminal; 160x50 cells of 6x13, room for the text
    # picture's 720x400 at 4:3.
    xterm -ti vt340 -T zel-in-terminal -bg "#$background" -fg white -geometry 160x50+0+0 \
      -e sh -c "$line" 2>"$work/term.err" &
  else
    LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE --title zel-in-terminal \
      -o background="#$background" -o foreground=white -o font_size=10 \
      -o initial_window_width=${kitty_cols}c -o initial_window_height=${kitty_rows}c -o remember_window_size=no \
      -o cursor_blink_interval=0 sh -c "$line" 2>"$work/term.err" &
  fi
  echo $! >"$work/term.pid"
  window=$(window_named zel-in-terminal 60)
  [ -n "$window" ] || { echo "FAIL: the $terminal window did not open"; cat "$work/term.err"; exit 1; }
}

shot() { import -window "$window" "$1" 2>/dev/null; }

# Screenshots until `terminal_shot_compare ARGS` agrees, for up to $2 s.
wait_for_match() {
  local what=$1 seconds=$2
  shift 2
  local until=$((SECONDS + seconds))
  while :; do
    shot "$work/now.png"
    if "$compare" "$@" >"$work/compare.txt" 2>&1; then
      cp "$work/now.png" "$out/$name-$what.png"
      echo "ok: $what: $(head -1 "$work/compare.txt")"
      return 0
    fi
    [ "$SECONDS" -ge "$until" ] && break
    sleep 0.3
  done
  cp "$work/now.png" "$out/$name-$what.png"
  echo "FAIL: $what, screenshot $out/$name-$what.png:"
  cat "$work/compare.txt"
  return 1
}

# The terminal's text cells: its window's size over its cells, from the border.
cell_geometry() {  # cols rows
  local w h
  read -r w h < <(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
  if [ "$terminal" = xterm ]; then border=2; else border=0; fi
  cell_w=$(((w - 2 * border) / $1)) cell_h=$(((h - 2 * border) / $2))
}

# The environment of a terminal of its own: no tmux of the test's surroundings.
clean_env="env -u TMUX -u TMUX_PANE"
fail=0
case "$case" in
  menu | tmux)
    "$infoview" --host=headless --shot=end:"$work/menu.png" 2>/dev/null
    program="$infoview --host=terminal --picture=$protocol --colors=24bit --speed=20"
    line="$clean_env $program </dev/tty 2>$work/err & echo \$! >$work/pid; wait \$!; echo \$? >$work/status"
    if [ "$case" = tmux ]; then
      # In tmux, tmux's own environment names the pane; after the menu, wave
      # shows what auto chooses there.
      line="$program </dev/tty 2>$work/err & echo \$! >$work/pid; wait \$!; echo \$? >$work/status"
      line="$line; $wave --host=terminal --keys=a 2>$work/auto"
      cat >"$work/tmux.conf" <<EOF
set -g allow-passthrough on
set -g status-position top
set -g status-style bg=default,fg=default
set -g status-left '' ; set -g status-right ''
set -g window-status-format '' ; set -g window-status-current-format ''
EOF
      line="$clean_env tmux -L zel-$$ -f $work/tmux.conf new-session sh -c '$line; sleep 3600'"
    fi
    open_terminal "$line"
    wait_for_match menu 120 pixels "$work/now.png" "$work/menu.png" "$background" 3 || fail=1
    kill -TERM "$(cat "$work/pid")"
    wait_until 30 test -f "$work/status"
    [ "$(cat "$work/status" 2>/dev/null)" = 143 ] || { echo "FAIL: status $(cat "$work/status" 2>/dev/null), not 143"; fail=1; }
    if [ "$case" = tmux ]; then
      wait_until 30 test -s "$work/auto"
      echo "auto chose: $(cat "$work/auto")"
      grep -q "the terminal outside tmux shows sixels" "$work/auto" ||
        { echo "FAIL: auto did not choose the sixels of the terminal outside tmux"; fail=1; }
    else
      if [ "$terminal" = xterm ]; then cell_geometry 160 50; else cell_geometry "$kitty_cols" "$kitty_rows"; fi
      # Rows 0-19: the menu down to its items (the shell's cursor is below).
      wait_for_match given-back 30 "$cells" "$work/now.png" "$work/menu.png" "$background" \
        "$border" "$border" "$cell_w" "$cell_h" 20 || fail=1
    fi
    ;;
  wave)
    "$wave" --host=headless --keys='+2500 a' --shot=end:"$work/exit.png" 2>/dev/null
    line="$clean_env $wave --host=terminal --colors=24bit --keys='+2500 a' 2>$work/err; echo \$? >$work/status"
    open_terminal "$line"
    wait_until 60 test -f "$work/status"
    [ "$(cat "$work/status" 2>/dev/null)" = 0 ] || { echo "FAIL: status $(cat "$work/status" 2>/dev/null), not 0"; fail=1; }
    echo "auto chose: $(cat "$work/err")"
    grep -q "shows $([ "$protocol" = kitty ] && echo "kitty graphics" || echo sixels)" "$work/err" ||
      { echo "FAIL: auto did not choose the terminal's pixels"; fail=1; }
    if [ "$terminal" = xterm ]; then cell_geometry 160 50; else cell_geometry "$kitty_cols" "$kitty_rows"; fi
    # Rows 0-22: the exit screen and its credit (auto's line follows them).
    wait_for_match exit-screen 30 "$cells" "$work/now.png" "$work/exit.png" "$background" \
      "$border" "$border" "$cell_w" "$cell_h" 23 || fail=1
    ;;
  *)
    echo "unknown case $case" >&2
    exit 2
    ;;
esac
exit "$fail"
