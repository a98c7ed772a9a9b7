#!/usr/bin/env bash
# Runs a command under an X server of its own:
#   under_xvfb.sh COMMAND [ARGS...]
# Xvfb picks a free display number itself (-displayfd) and says it once it
# takes connections; the command starts only after a client has reached the
# server, so neither another test nor another program starting X servers can
# give it a display that is not there or not its own. The command's status is
# this script's; the server ends with it. Exits 77 (skipped) when a tool is
# missing: Xvfb (Debian: xvfb), xdpyinfo and xwininfo (x11-utils),
# import/convert/compare (imagemagick).
# ZEL_XVFB_SCREEN sets the screen (default 1280x1024x24).
set -uo pipefail
for tool in Xvfb xdpyinfo import convert compare xwininfo; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool missing: skipped (scripts/dev/setup installs it)"; exit 77; }
done
# Long enough for a server to start on a machine busy with other work.
deadline_s=${ZEL_XVFB_DEADLINE_S:-60}

work=$(mktemp -d)
xvfb_pid=""
stop_server() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap stop_server EXIT
# A signal before the command starts ends this script (and the server); one
# after it is passed on to the command, whose end ends the script.
command_pid=""
on_signal() {  # on_signal NAME STATUS
  [ -n "$command_pid" ] || exit "$2"
  kill -s "$1" "$command_pid" 2>/dev/null
}
trap 'on_signal TERM 143' TERM
trap 'on_signal INT 130' INT
trap 'on_signal HUP 129' HUP

mkfifo "$work/display"
# No TCP, no reset when the last client goes (a test opens and closes many).
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${ZEL_XVFB_SCREEN:-1280x1024x24}" \
  3>"$work/display" 2>"$work/xvfb.err" </dev/null &
xvfb_pid=$!
# The number comes on a line once the server listens; an end of file means
# the server ended first.
display=""
read -r -t "$deadline_s" display <"$work/display"
if ! [[ "$display" =~ ^[0-9]+$ ]]; then
  echo "FAIL: Xvfb gave no display within ${deadline_s} s:"; cat "$work/xvfb.err"; exit 1
fi
export DISPLAY=":$display"
# A client's first connection, as the tests' programs make it.
until_s=$((SECONDS + deadline_s))
until xdpyinfo >/dev/null 2>&1; do
  if ! kill -0 "$xvfb_pid" 2>/dev/null || [ "$SECONDS" -ge "$until_s" ]; then
    echo "FAIL: Xvfb on $DISPLAY does not answer:"; cat "$work/xvfb.err"; exit 1
  fi
  sleep 0.1
done
# X only: no Wayland compositor of the surroundings, no X authority for
# another server.
unset WAYLAND_DISPLAY XAUTHORITY
"$@" &
command_pid=$!
# A wait that a signal cut short is waited again, until the command's end.
while :; do
  wait "$command_pid"
  status=$?
  kill -0 "$command_pid" 2>/dev/null || break
done
exit "$status"
