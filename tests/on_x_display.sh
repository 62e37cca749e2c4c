#!/usr/bin/env bash
# Runs a test program on an X display of its own, through Qt's xcb platform, where text is laid out
# with the font configuration's hinting as on the desktop (the offscreen platform measures otherwise).
# Xvfb picks a free display itself, so that runs started together never share one.
#   tests/on_x_display.sh PROGRAM ARGUMENTS...
set -u
named=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$named" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$named"' EXIT
for _ in $(seq 100); do
  [ -s "$named" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
number=$(tr -dc 0-9 <"$named")
if [ -z "$number" ]; then
  echo "Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$number" QT_QPA_PLATFORM=xcb "$@"
