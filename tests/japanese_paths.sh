#!/usr/bin/env bash
# Runs test programs as a bidder's machine may hold them: in a folder with Japanese in its name, under a
# profile whose user name is Japanese, beside their own copy of "tagpick.dll", started in a Japanese
# working directory and with a Japanese temporary folder (where the tests make working directories of
# their own). The program folder's name also holds a letter that code page 932 lacks, which only the
# wide API keeps. Windows programs run under Wine; on Linux the same names are UTF-8 paths.
#   tests/japanese_paths.sh TAGPICK_LIBRARY TEST_PROGRAM...
set -euo pipefail
library=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
profile="$work/users/入札者"
programs="$profile/入札者の道具 Ü"
working="$profile/作業"
temporary="$profile/一時"
mkdir -p "$programs" "$working" "$temporary"
cp "$library" "$programs/"
cd "$working"

status=0
for test in "$@"; do
  cp "$test" "$programs/"
  program="$programs/$(basename "$test")"
  echo "== $(basename "$test"), started in $working"
  if [[ $program == *.exe ]]; then
    # Wine sets TEMP from its registry whatever the environment says; cmd hands the program its own.
    temp=$(winepath -w "$temporary" 2>/dev/null)
    wine cmd /c set "TEMP=$temp" "&&" set "TMP=$temp" "&&" "$(winepath -w "$program" 2>/dev/null)" || status=1
  else
    TMPDIR="$temporary" "$program" || status=1
  fi
done
# Every test cleans up after itself, in the working directory it was started in too.
if [ -n "$(ls -A "$working")" ]; then
  echo "left in the working directory: $(ls -A "$working")" >&2
  status=1
fi
exit $status
