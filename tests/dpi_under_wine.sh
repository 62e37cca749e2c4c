#!/usr/bin/env bash
# Runs test programs of the Windows build under Wine at a DPI other than the other tests' 96: in a
# prefix of its own, made afresh in WORK_DIR, whose display setting (LogPixels) says DPI. The programs
# learn the DPI from KOBANTO_TEST_DPI; the other tests' prefix stays as it is.
#   tests/dpi_under_wine.sh DPI WORK_DIR TEST_EXE...
set -euo pipefail
dpi=$1 work=$2
shift 2

source "$(dirname "$0")/../scripts/wine.sh"
trap kobanto_wine_end EXIT
# A display of its own, of a laptop's 2560 x 1600 pixels: at 150 % the main window is taller than the
# other tests' 1024. Its keyboard focus is its own, so the other tests' windows keep theirs.
unset DISPLAY
kobanto_wine_display 2560x1600
rm -rf "$work" && mkdir -p "$work"
kobanto_wine_prefix "$work/prefix"
kobanto_wine_dpi "$dpi"

status=0
for test in "$@"; do
  echo "== $(basename "$test") at $dpi DPI"
  KOBANTO_TEST_DPI=$dpi wine "$test" || status=1
done
exit "$status"
