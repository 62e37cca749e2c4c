#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest (the cross build's emulator). Now and then Wine ends a
# program before it has run at all (about one start in two thousand with a dozen starting together):
# a failure with nothing printed, which no test program gives, since each prints its banner first.
# Such a start is tried once more; anything the program itself did counts as it is.
#   scripts/wine_run.sh PROGRAM ARGUMENTS...
set -u
printed=$(mktemp)
trap 'rm -f "$printed"' EXIT
for attempt in 1 2; do
  wine "$@" 2>&1 | tee "$printed"
  status=${PIPESTATUS[0]}
  if [ "$status" -eq 0 ] || [ -s "$printed" ] || [ "$attempt" -eq 2 ]; then exit "$status"; fi
  echo "wine_run: $1 ended with $status before it printed anything; starting it once more" >&2
done
