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

# CPU time of a process, all its threads, in nanoseconds (the scheduler's
# own count: finer than the clock ticks of /proc/PID/stat).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }

# cpu_share PID WARMUP_S SPAN_S: prints the share of one core (in %) that PID
# used over SPAN_S seconds, after WARMUP_S seconds, and its peak resident
# memory in MB.
cpu_share() {
  local pid=$1 warmup=$2 span=$3
  sleep "$warmup"
  local t0 c0 t1 c1
  t0=$(date +%s.%N); c0=$(cpu_ns "$pid")
  sleep "$span"
  t1=$(date +%s.%N); c1=$(cpu_ns "$pid")
  local mb
  mb=$(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null)
  awk -v c0="$c0" -v c1="$c1" -v a="$t0" -v b="$t1" -v mb="${mb:-0}" \
    'BEGIN { printf "%.3f %s\n", 100 * (c1 - c0) / 1e9 / (b - a), mb }'
}

# figure_line NAME UNIT AIM VALUE...: the median of the values and their
# spread (lowest to highest) beside the aim (at most AIM), and whether the
# median meets it.
figure_line() {
  local name=$1 unit=$2 aim=$3
  shift 3
  printf '%s\n' "$@" | sort -g | awk -v n="$name" -v u="$unit" -v aim="$aim" '
    { v[NR] = $1 }
    END {
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%-36s %7.2f %-2s (%.2f to %.2f, %d runs)   aim at most %s %s: %s\n",
             n, m, u, v[1], v[NR], NR, aim, u, (m <= aim ? "met" : "NOT met")
    }'
}

# The machine's load, for beside the figures.
load_line() { echo "load $1: $(uptime | sed 's/.*load average/load average/')"; }
