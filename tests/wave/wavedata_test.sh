#!/usr/bin/env bash
# wavedata on wave/data/: the bytes the build stores, again; then each kind of
# broken source, one at a time, refused with its file and line named.
#
#   wavedata_test.sh WAVEDATA DATA_DIR GENERATED_CPP SCRATCH_DIR
set -euo pipefail
wavedata=$1 data=$2 generated=$3 scratch=$4
sources=(font.txt scrolltext.txt heart.txt zel.txt endtext.txt palette.txt)
failed=0

# run FILE SED_SCRIPT: wavedata on the sources with FILE edited; status and messages.
run() {
  rm -rf "$scratch"
  mkdir -p "$scratch"
  for s in "${sources[@]}"; do cp "$data/$s" "$scratch/$s"; done
  [ -z "$1" ] || sed -i -e "$2" "$scratch/$1"
  local args=()
  for s in "${sources[@]}"; do args+=("$scratch/$s"); done
  status=0
  "$wavedata" "$scratch/out.cpp" "${args[@]}" 2>"$scratch/err.txt" || status=$?
  message=$(cat "$scratch/err.txt")
}

run "" ""
[ "$status" -eq 0 ] && cmp -s "$scratch/out.cpp" "$generated" ||
  { echo "FAIL: the sources do not give the stored bytes ($status: $message)"; failed=1; }

# A lettering row that starts with '#' is a row, not a comment.
run heart.txt '0,/^|\./s/^|\./|#/'
[ "$status" -eq 0 ] && ! cmp -s "$scratch/out.cpp" "$generated" ||
  { echo "FAIL: a lettering row starting with '#' was not read as a row ($status: $message)"; failed=1; }

# FILE, edit, the message wanted (tab-separated).
while IFS=$'\t' read -r file edit want; do
  run "$file" "$edit"
  if [ "$status" -ne 1 ] || [[ "$message" != *"$want"* ]]; then
    echo "FAIL: $file after '$edit': status $status, '$message'; wanted '$want'"
    failed=1
  fi
done <<'CASES'
font.txt	s/^glyph 61 a/glyph 6g a/	font.txt:12: bad code '6g'
font.txt	s/^glyph 61 a/glyph 100 a/	font.txt:12: bad code '100'
zel.txt	s/^legend c 03 cyan/legend c 0z cyan/	zel.txt:7: bad code '0z'
zel.txt	s/^legend c 03 cyan/legend c -1 cyan/	zel.txt:7: bad code '-1'
zel.txt	26s/■/☺/	zel.txt:26: character not in the block set
scrolltext.txt	7s/zel/ze!/	scrolltext.txt:7: character '!' is not one the text may use
heart.txt	0,/^|\./s/|$//	heart.txt:16: a row must stand between two '|' marks
heart.txt	0,/^|\./s/\.|$/|/	heart.txt:17: ragged lettering row
CASES
exit "$failed"
