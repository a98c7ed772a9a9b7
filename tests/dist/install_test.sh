#!/bin/sh
# cmake --install of a build into a scratch prefix installs exactly the
# programs, the hosts' modules, their manual pages, desktop entries and icons
# and the docs (no test or tool), and each of them works: the programs run
# from there and find their modules, the manual pages render without a
# warning, the desktop entries are valid (when desktop-file-validate is there)
# and name an installed program and icon, the icons are PNGs of their
# folder's size.
#
#   install_test.sh CMAKE BUILD_DIR [MODULE...]   (the modules' paths below the prefix)
set -eu
if ! command -v man >/dev/null; then
  echo "SKIP: man (Debian: man-db) is not installed" >&2
  exit 77
fi
cmake=$1
build=$2
shift 2
modules="$*"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
cat >"$prefix.want" <<'LIST'
bin/infoview
bin/wave
share/applications/zelpack-infoview.desktop
share/applications/zelpack-wave.desktop
share/doc/zelpack/LICENSE
share/doc/zelpack/README.md
share/doc/zelpack/changelog.gz
share/doc/zelpack/copyright
share/doc/zelpack/docs/faithful.md
share/icons/hicolor/128x128/apps/zelpack-infoview.png
share/icons/hicolor/128x128/apps/zelpack-wave.png
share/icons/hicolor/48x48/apps/zelpack-infoview.png
share/icons/hicolor/48x48/apps/zelpack-wave.png
share/man/man6/infoview.6.gz
share/man/man6/wave.6.gz
LIST
for module in $modules; do echo "$module" >>"$prefix.want"; done
LC_ALL=C sort -o "$prefix.want" "$prefix.want"
# The README's pictures are checked by its links below, not listed here.
(cd "$prefix" && find . -type f | sed 's|^\./||' | grep -v '^share/doc/zelpack/docs/pictures/' |
  LC_ALL=C sort) >"$prefix.list"
if ! diff -u "$prefix.want" "$prefix.list" >"$prefix.diff"; then
  fail "the installed files differ from the list (- expected, + installed):"
  cat "$prefix.diff" >&2
fi
rm -f "$prefix.want" "$prefix.list" "$prefix.diff"

# Every file that the installed README links to is installed beside it.
docs="$prefix/share/doc/zelpack"
for link in $(grep -o '](\([^)#]*\))' "$docs/README.md" | sed 's/^](//; s/)$//'); do
  case "$link" in *://*) continue ;; esac
  [ -f "$docs/$link" ] || fail "the installed README links $link, which is not installed"
done

# The installed programs find their modules in the prefix: with a display
# named that cannot be reached (X has no "nowhere" transport), only the
# window's module, loaded, can say so.
# chafa's is found by the same rule.
case " $modules " in
  *" zelpack-window.so "*)
    said=$(DISPLAY=nowhere/:0 "$prefix/bin/infoview" '--keys=+46000 esc enter' 2>&1 >/dev/null) ||
      fail "the installed infoview's run failed: $said"
    case $said in
      *"cannot reach the display"*) ;;
      *) fail "the installed infoview did not load its window module: $said" ;;
    esac
    ;;
esac

for program in infoview wave; do
  version=$("$prefix/bin/$program" --version) || fail "$program --version failed"
  case "$version" in "$program "[0-9]*) ;; *) fail "$program --version says '$version'" ;; esac

  page=$prefix/share/man/man6/$program.6.gz
  if [ -f "$page" ]; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man -l $page failed"
    [ -z "$warnings" ] || fail "man -l $page warns: $warnings"
  fi

  entry=$prefix/share/applications/zelpack-$program.desktop
  [ -f "$entry" ] || continue
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" >&2 || fail "$entry is not a valid desktop entry"
  fi
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  [ -x "$prefix/bin/${exec_line%% *}" ] || fail "$entry runs '$exec_line', which is not installed"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  grep -qx 'Terminal=false' "$entry" || fail "$entry is not Terminal=false"
  for folder in "$prefix"/share/icons/hicolor/*x*; do
    size=$(basename "$folder")
    png=$folder/apps/$icon.png
    [ -f "$png" ] || { fail "$entry's icon $icon has no $size picture"; continue; }
    # A PNG: the signature, then IHDR with width and height, 4 bytes each.
    header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
    w=$((0x$(echo "$header" | cut -c33-40)))
    h=$((0x$(echo "$header" | cut -c41-48)))
    case "$header" in 89504e470d0a1a0a*) ;; *) fail "$png is not a PNG" ;; esac
    [ "${w}x$h" = "$size" ] || fail "$png is ${w}x$h, in the folder $size"
  done
done
exit "$failed"
