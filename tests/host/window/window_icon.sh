#!/usr/bin/env bash
# The window's icon (_NET_WM_ICON, read with xprop), under Xvfb:
#   window_icon.sh PROGRAM ICON_DIR
# PROGRAM sits one folder below the build tree's top, which holds the icons
# in ICON_DIR (relative, as below an installation's prefix) and the modules
# in lib/. Each case runs the program from a tree of its own:
# - the build tree: the 128-pixel icon, pixel for pixel the file's;
# - an installation whose 128-pixel file is broken: the 48-pixel icon;
# - an installation without icons: no icon, and nothing said about it.
# ZEL_PROGRAM_PRELOAD, when set, is preloaded into the program (see
# CMakeLists.txt).
set -uo pipefail
program=$1 icon_dir=$2
name=$(basename "$program")
top=$(cd "$(dirname "$program")/.." && pwd)
icon=zelpack-$name.png
command -v xdotool >/dev/null 2>&1 || { echo "xdotool missing: skipped (scripts/dev/setup installs it)"; exit 77; }
command -v xprop >/dev/null 2>&1 || { echo "xprop missing: skipped (scripts/dev/setup installs x11-utils)"; exit 77; }
. "$(dirname "$0")/../../common/waits.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# The property as xprop gives it with the numbers: "W, H, ARGB, ARGB, ...".
window_icon() {  # window_icon PROGRAM_COPY ERR_FILE
  LD_PRELOAD="${ZEL_PROGRAM_PRELOAD:-}" "$1" --host=window 2>"$2" &
  local pid=$! window
  window=$(window_named "$name" 60)
  if [ -z "$window" ]; then
    echo "FAIL: no window from $1" >&2
    cat "$2" >&2
  else
    wait_until 60 viewable "$window"
    xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON |
      sed -n 's/^_NET_WM_ICON = //p'
  fi
  kill -TERM "$pid"
  wait "$pid"
}
# The PNG's pixels in the same form (ImageMagick, another reader than ours).
png_icon() {
  printf '%s, ' "$(convert "$1" -format '%w, %h' info:)"
  convert "$1" -depth 8 rgba:- | od -An -v -tu1 -w4 |
    awk '{ printf "%s%.0f", (NR > 1 ? ", " : ""), (($4 * 256 + $1) * 256 + $2) * 256 + $3 }'
}
# An installation of the program in FOLDER: its copy in bin/, the build's
# modules in lib/.
install_copy() {
  mkdir -p "$1/bin"
  cp "$program" "$1/bin/"
  [ -d "$top/lib" ] && ln -s "$top/lib" "$1/lib"
}
said_nothing() {  # said_nothing CASE ERR_FILE: only the stop's line
  if grep -qv "^$name: stopped by SIGTERM\$" "$2"; then
    echo "FAIL: $1: the run said:"; cat "$2"; fail=1
  fi
}

big=$top/$icon_dir/128x128/apps/$icon small=$top/$icon_dir/48x48/apps/$icon
if [ ! -f "$big" ] || [ ! -f "$small" ]; then
  echo "FAIL: the build made no icons ($big, $small)"; exit 1
fi

got=$(window_icon "$program" "$work/build.err")
if [ "$got" != "$(png_icon "$big")" ]; then
  echo "FAIL: the build tree's window has not the 128-pixel icon: ${got:0:60}..."; fail=1
fi
said_nothing "build tree" "$work/build.err"

install_copy "$work/broken"
mkdir -p "$work/broken/$icon_dir/128x128/apps" "$work/broken/$icon_dir/48x48/apps"
head -c 100 "$big" >"$work/broken/$icon_dir/128x128/apps/$icon"
cp "$small" "$work/broken/$icon_dir/48x48/apps/"
got=$(window_icon "$work/broken/bin/$name" "$work/broken.err")
if [ "$got" != "$(png_icon "$small")" ]; then
  echo "FAIL: with the 128-pixel file broken, the window has not the 48-pixel icon: ${got:0:60}..."; fail=1
fi
said_nothing "broken 128-pixel icon" "$work/broken.err"

install_copy "$work/none"
got=$(window_icon "$work/none/bin/$name" "$work/none.err")
[ -z "$got" ] || { echo "FAIL: without icon files the window has an icon: ${got:0:60}..."; fail=1; }
said_nothing "no icon files" "$work/none.err"

[ "$fail" -eq 0 ] && echo "ok: $name's window has its 128-pixel icon, the 48-pixel one when that is all that reads, none without files"
exit "$fail"
