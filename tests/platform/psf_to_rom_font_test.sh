#!/usr/bin/env bash
# psf_to_rom_font refuses each kind of broken source with the file named and
# a status of 1, so that the build stops there: a font that is not 8x16, one
# cut short, a file that is no PSF or is missing, a code or glyph out of range.
#
#   psf_to_rom_font_test.sh PSF_TO_ROM_FONT FONT.psf SCRATCH_DIR
set -euo pipefail
tool=$1 font=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch"
failed=0

cp "$font" good.psf
cp "$font" tall.psf # PSF1 of 14-row glyphs
printf '\x0e' | dd of=tall.psf bs=1 seek=3 conv=notrunc status=none
# PSF2 of 256 glyphs 9 dots wide (two bytes a row).
{
  printf '\x72\xb5\x4a\x86\0\0\0\0\x20\0\0\0\0\0\0\0\0\x01\0\0\x20\0\0\0\x10\0\0\0\x09\0\0\0'
  head -c $((256 * 32)) /dev/zero
} >wide.psf
head -c 1000 "$font" >short.psf
echo "not a font" >text.psf

# Arguments after OUT.cpp, and the message wanted (tab-separated).
while IFS=$'\t' read -r args want; do
  status=0
  # shellcheck disable=SC2086 # the arguments are words
  "$tool" out.cpp $args 2>err.txt || status=$?
  message=$(cat err.txt)
  if [ "$status" -ne 1 ] || [[ "$message" != *"$want"* ]] || [ -e out.cpp ]; then
    echo "FAIL: psf_to_rom_font out.cpp $args: status $status, '$message'; wanted '$want'"
    failed=1
  fi
  rm -f out.cpp
done <<'CASES'
tall.psf	tall.psf: the glyphs are 8x14, not 8x16
good.psf 143 wide.psf 0	wide.psf: the glyphs are 9x16, not 8x16
short.psf	short.psf: the glyphs are cut short
good.psf 143 short.psf 0	short.psf: the glyphs are cut short
text.psf	text.psf is not a PSF font
good.psf 143 gone.psf 0	cannot read gone.psf
good.psf 256 good.psf 0	code '256' is not a number from 0 to 255
good.psf 143 good.psf 256	glyph of good.psf '256' is not a number from 0 to 255
good.psf 143 good.psf	usage: psf_to_rom_font OUT.cpp FONT.psf [CODE OTHER.psf GLYPH]...
CASES

"$tool" out.cpp good.psf 65 good.psf 66 || { echo "FAIL: good sources refused"; failed=1; }
grep -q "code 65 from glyph 66 of good.psf" out.cpp || { echo "FAIL: the replacement is not named"; failed=1; }
exit "$failed"
