#!/usr/bin/env bash
# Runs a command under a fresh Xvfb server; exits 77 (skipped) when the tools
# are missing: xvfb-run (Debian: xvfb, xauth), import/convert/compare
# (imagemagick), xwininfo (x11-utils).
for tool in xvfb-run import convert compare xwininfo; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool missing: skipped (scripts/dev/setup installs it)"; exit 77; }
done
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
