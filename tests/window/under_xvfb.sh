#!/usr/bin/env bash
# Runs a command under a fresh Xvfb server; exits 77 (skipped) without xvfb-run.
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run missing (Debian: xvfb xauth): skipped"; exit 77; }
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
