#!/bin/sh
# The README, each program's --help and its manual page say the same: every
# option of --help is in the README's option list and in the manual page, and
# neither names an option that --help does not have; every exit status and
# window key of --help is in the README; every heading of --help is a section
# of the manual page.
#
#   docs_agree.sh README.md MAN_DIR PROGRAM...   (MAN_DIR holds NAME.6)
set -eu
if ! command -v man >/dev/null; then
  echo "SKIP: man (Debian: man-db) is not installed" >&2
  exit 77
fi
readme=$1
man_dir=$2
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

# same_options A A-NAME B B-NAME: the sorted option lists A and B name the
# same options.
same_options() {
  for o in $(comm -23 "$1" "$3"); do fail "$2 has $o, $4 has not"; done
  for o in $(comm -13 "$1" "$3"); do fail "$4 has $o, $2 has not"; done
}

# Option names (--name) in a text, one a line, sorted.
options() { grep -o -- '--[a-z][a-z-]*' | sort -u; }
# The lines of README.md's section "## TITLE...".
readme_section() { awk -v t="## $1" 'index($0, t) == 1 { on = 1; next } /^## / { on = 0 } on' "$readme"; }

readme_section Options | options >"$tmp/readme-options"
[ -s "$tmp/readme-options" ] || fail "README.md has no option list under '## Options'"
readme_section Options >"$tmp/readme-usage"

for program in "$@"; do
  name=$(basename "$program")
  "$program" --help >"$tmp/help"
  options <"$tmp/help" >"$tmp/help-options"
  page=$man_dir/$name.6
  [ -f "$page" ] || { fail "$page is missing"; continue; }
  LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>"$tmp/man-errors" >"$tmp/man"
  [ ! -s "$tmp/man-errors" ] || fail "$name: man -l $page says: $(cat "$tmp/man-errors")"
  options <"$tmp/man" >"$tmp/man-options"

  same_options "$tmp/help-options" "$name --help" "$tmp/readme-options" "README.md's option list"
  same_options "$tmp/help-options" "$name --help" "$tmp/man-options" "the manual page of $name"

  # Headings ("Exit status:") become sections ("EXIT STATUS").
  grep -E '^[A-Z][^:]*:$' "$tmp/help" | sed 's/:$//' | tr '[:lower:]' '[:upper:]' |
    while read -r heading; do
      grep -qx "$heading" "$tmp/man" || echo "$heading"
    done >"$tmp/missing-sections"
  while read -r heading; do
    fail "the manual page of $name has no section $heading"
  done <"$tmp/missing-sections"

  # Exit statuses: "  N    meaning" under "Exit status:".
  for code in $(awk '/^Exit status:$/ { on = 1; next } /^[^ ]/ { on = 0 } on && /^  [0-9]/ { print $1 }' "$tmp/help"); do
    grep -Eq "^    $code( |$)" "$tmp/readme-usage" ||
      fail "$name --help has exit status $code, README.md's exit statuses have not"
  done
  for key in F11 Alt+Enter F12 Ctrl+Pause; do
    grep -q "$key" "$tmp/help" || fail "$name --help does not name the window key $key"
    grep -q "$key" "$tmp/readme-usage" || fail "README.md does not name the window key $key"
  done
done
exit "$failed"
