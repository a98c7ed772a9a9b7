# Waits on conditions for the tests' shell scripts, sourced:
#   . tests/common/waits.sh
# Each wait ends as soon as its condition holds; SECONDS is only the overall
# deadline, long enough for a machine busy with other work.

# wait_until SECONDS COMMAND...: true once COMMAND succeeds, false when it has
# not by the deadline.
wait_until() {
  local until=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -ge "$until" ] && return 1
    sleep 0.05
  done
}

# window_named NAME SECONDS: prints the id of the first window named NAME
# exactly, once there is one (xdotool); nothing when none came.
window_named() {
  local until=$((SECONDS + $2)) w=""
  while :; do
    w=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    [ "$SECONDS" -ge "$until" ] && return 1
    sleep 0.05
  done
}

# viewable WINDOW: the window is mapped and shown.
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
