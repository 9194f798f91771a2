#!/usr/bin/env bash
# Runs a test program on a display of its own, 1600x1000 as at a front desk, with openbox
# managing the windows as a desktop's window manager would. Without Xvfb or openbox the test is
# skipped (exit 77) with the reason printed.
set -u
for p in Xvfb openbox; do
  if ! command -v "$p" >/dev/null 2>&1; then
    echo "SKIP: $p is not installed (scripts/install-deps installs it)"
    exit 77
  fi
done
tmp=$(mktemp -d)
wm=""
xvfb=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
# The server picks a free display and names it once it listens.
Xvfb -displayfd 5 -screen 0 1600x1000x24 -nolisten tcp 5>"$tmp/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 200); do
  [ -s "$tmp/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$tmp/display" ]; then
  echo "SKIP: Xvfb did not start"
  exit 77
fi
export DISPLAY=":$(head -n1 "$tmp/display")"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# openbox owns the screen once it has set its supporting-window property; a short wait
# for it to start is enough, and the test itself waits for the window to be maximised.
sleep 1
if ! kill -0 "$wm" 2>/dev/null; then
  echo "SKIP: openbox did not start"
  exit 77
fi
QT_QPA_PLATFORM=xcb "$@"
