#!/bin/sh
# The README, each program's --help and its manual page say the same: every
# option of --help is in the README's option list and in the manual page, and
# neither names an option that --help does not have; every exit status and
# window key of --help is in the README, and a status that every program's
# --help says in the same words (the launcher's, from platform/exit_status.h)
# says them in the README too; every heading of --help is a section of the
# manual page.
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
# The exit statuses of a list indented by INDENT spaces ("N  meaning", the
# lines indented deeper continuing it), one "N<TAB>meaning" a line with the
# meaning on one line, its spaces squeezed.
statuses() {
  awk -v indent="$1" '
    function flush() { if (code != "") { gsub(/ +/, " ", text); print code "\t" text }; code = "" }
    BEGIN { margin = sprintf("%" indent "s", "") }
    substr($0, 1, indent) == margin && substr($0, indent + 1, 1) ~ /[0-9]/ {
      flush(); code = $1; text = substr($0, index($0, $1) + length($1)); sub(/^ +/, "", text); next
    }
    code != "" && /^ +[^ 0-9]/ { line = $0; sub(/^ +/, "", line); text = text " " line; next }
    { flush() }
    END { flush() }'
}

readme_section Options | options >"$tmp/readme-options"
[ -s "$tmp/readme-options" ] || fail "README.md has no option list under '## Options'"
readme_section Options >"$tmp/readme-usage"
statuses 4 <"$tmp/readme-usage" >"$tmp/readme-statuses"
: >"$tmp/help-statuses"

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
  awk '/^Exit status:$/ { on = 1; next } /^[^ ]/ { on = 0 } on' "$tmp/help" | statuses 2 |
    tee -a "$tmp/help-statuses" | cut -f1 >"$tmp/help-codes"
  for code in $(cat "$tmp/help-codes"); do
    grep -q "^$code	" "$tmp/readme-statuses" ||
      fail "$name --help has exit status $code, README.md's exit statuses have not"
  done
  for key in F11 Alt+Enter F12 Ctrl+Pause; do
    grep -q "$key" "$tmp/help" || fail "$name --help does not name the window key $key"
    grep -q "$key" "$tmp/readme-usage" || fail "README.md does not name the window key $key"
  done
done

# The statuses whose meaning no program's --help words otherwise.
sort -u "$tmp/help-statuses" | cut -f1 | uniq -u >"$tmp/shared-codes"
for code in $(cat "$tmp/shared-codes"); do
  help=$(grep "^$code	" "$tmp/help-statuses" | head -n 1 | cut -f2)
  readme=$(grep "^$code	" "$tmp/readme-statuses" | cut -f2)
  [ -z "$readme" ] || [ "$readme" = "$help" ] ||
    fail "exit status $code: --help says '$help', README.md says '$readme'"
done
exit "$failed"
