# Shared by the measuring and figure scripts; sourced, not run:  . scripts/lib.sh

# The build to measure when none is named: build/release if it holds PROGRAM
# (e.g. infoview/infoview), else build/default.
default_build_dir() {
  if [ -x "build/release/$1" ]; then echo build/release; else echo build/default; fi
}

# Emulated time in ms of the last event of a trace file: the program's end.
trace_end_ms() {
  tail -n 1 "$1" | sed -E 's/^\{"t": ([0-9.]+),.*/\1/'
}

# The whole infoview pack: the intro, each viewer scrolled to its lowest
# position and back, the quit.
infoview_pack_keys='enter down*60 up*60 esc right enter down*55 up*55 esc left enter down*15 up*15 esc esc enter'
