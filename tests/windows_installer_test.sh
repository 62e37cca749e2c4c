#!/usr/bin/env bash
# The Windows setup program under Wine, in a prefix of its own: a silent install puts the two files,
# the uninstaller, the Start menu shortcut and the Uninstall key in place; the installed program saves
# its main window; an install over it replaces it; while the program runs neither the setup program
# nor the uninstaller touches anything; the silent uninstall takes away all it put there and nothing
# the user made. Then the portable zip's contents. The files both carry are stripped; the debug files
# beside the build still turn an address in them into a source line.
#   windows_installer_test.sh SETUP.exe PORTABLE.zip WORK_DIR OBJDUMP NM ADDR2LINE
# (the last three: the cross build's binutils)
set -euo pipefail
setup=$1 zip=$2 work=$3 objdump=$4 nm=$5 addr2line=$6
bin_dir=$(dirname "$setup")

failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

rm -rf "$work" && mkdir -p "$work"
# A prefix of the test's own, set up as for the other tests (locale, the dialog face, sound), and
# its own wineserver, which ends with the test whatever the test leaves running.
source "$(dirname "$0")/../scripts/wine.sh"
trap kobanto_wine_end EXIT
kobanto_wine_display
kobanto_wine_prefix "$work/prefix"
# Not the persistent server the prefix starts with: the test waits for each step's processes with
# wineserver -w, which returns once the server has ended. Every Wine process writes to the log, so
# that none of Wine's services holds CTest's output open.
wineserver -k
wine_log="$work/wine.log"
run_wine() { wine "$@" >>"$wine_log" 2>&1; }

drive_c="$WINEPREFIX/drive_c"
install_dir="$drive_c/Program Files/Kobanto"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kobanto (コバント).lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kobanto'

# The key's values as the lines of a .reg file, "name"=value (reg export writes UTF-16).
uninstall_key() {
  rm -f "$drive_c/key.reg"
  run_wine reg export "$key" 'C:\key.reg' || return 0
  iconv -f UTF-16 -t UTF-8 "$drive_c/key.reg" | tr -d '\r' | grep '^"' || true
  rm -f "$drive_c/key.reg"
}
# Whether the file holds the text in UTF-16, as a shell link stores its paths.
holds_utf16() {
  python3 -c 'import sys; sys.exit(sys.argv[2].encode("utf-16-le") not in open(sys.argv[1], "rb").read())' "$1" "$2"
}
installed_files() { (cd "$install_dir" 2>/dev/null && find . -type f | sort | tr '\n' ' '); }
has_value() { grep -qxF "$1" <<<"$values"; }
has_value_matching() { grep -qx "$1" <<<"$values"; }

status=0
run_wine "$setup" /S || status=$?
wineserver -w
check "the silent install ends with 0" test "$status" -eq 0
check "the program, the library and the uninstaller side by side" \
  test "$(installed_files)" = "./kobanto.exe ./tagpick.dll ./uninstall.exe "
installed_is_built() { cmp -s "$install_dir/kobanto.exe" "$bin_dir/kobanto.exe" && cmp -s "$install_dir/tagpick.dll" "$bin_dir/tagpick.dll"; }
check "the installed files are the built ones" installed_is_built
check "the Start menu shortcut" test -s "$shortcut"
check "the shortcut starts the installed program" holds_utf16 "$shortcut" 'C:\Program Files\Kobanto\kobanto.exe'
check "in a working directory of the user's own" holds_utf16 "$shortcut" '%LOCALAPPDATA%'
values=$(uninstall_key)
check "the Uninstall key names the program" has_value '"DisplayName"="Kobanto (コバント)"'
check "the Uninstall key gives the version" has_value_matching '"DisplayVersion"="[0-9][0-9.]*"'
check "the Uninstall key gives the size" has_value_matching '"EstimatedSize"=dword:0000[0-9a-f]*[1-9a-f][0-9a-f]*'
check "the Uninstall key starts the uninstaller silently" \
  has_value '"QuietUninstallString"="\"C:\\Program Files\\Kobanto\\uninstall.exe\" /S"'

# Stripped: the debug information stays with the build, in FILE.debug, which the file names.
stripped() { ! "$objdump" -h "$1" | grep -q ' \.debug_'; }
check "the installed program is stripped" stripped "$install_dir/kobanto.exe"
check "the installed library is stripped" stripped "$install_dir/tagpick.dll"
size=$(stat -c %s "$install_dir/kobanto.exe")
echo "installed kobanto.exe: $size bytes"
check "the installed program takes at most 2 MB" test "$size" -le $((2 * 1024 * 1024))
# What addr2line makes of a function's address in the shipped file (taken from the symbols of its
# debug file): a source line only where the file's debug link finds that very debug file (by its
# checksum).
gives_source_line() {  # gives_source_line FILE FUNCTION SOURCE
  local address line
  address=$("$nm" "$1.debug" | awk -v name="$2" '$3 == name { print $1 }')
  line=$("$addr2line" -e "$1" "0x$address")
  echo "$2 in $(basename "$1"): $line"
  [[ $line == */$3:[0-9]* ]]
}
check "the program's debug file gives an address in it its source line" \
  gives_source_line "$bin_dir/kobanto.exe" main app/main.cpp
check "the library's debug file gives an address in it its source line" \
  gives_source_line "$bin_dir/tagpick.dll" XtrGetXmlData tagpick/tagpick.cpp

shot="$work/installed-main-window.png"
run_wine "$install_dir/kobanto.exe" --screenshot "$(winepath -w "$shot" 2>/dev/null)" || true
check "the installed program saves its main window" test -s "$shot"
check "the picture is a PNG" test "$(head -c 4 "$shot" 2>/dev/null | od -An -c | tr -d ' ')" = "211PNG"

# Over an earlier install: the same files and one key, nothing doubled or left from before.
status=0
run_wine "$setup" /S || status=$?
wineserver -w
check "an install over an earlier one ends with 0" test "$status" -eq 0
check "it leaves the same files" test "$(installed_files)" = "./kobanto.exe ./tagpick.dll ./uninstall.exe "
check "and one shortcut" test "$(find "$(dirname "$shortcut")" -name 'Kobanto*' | wc -l)" -eq 1

# While the program runs, both refuse with code 3 and change nothing.
run_wine "$install_dir/kobanto.exe" &
program=$!
window_open() { xdotool search --name 'コバント' >/dev/null 2>&1; }
for _ in $(seq 300); do window_open && break; sleep 0.1; done
check "the installed program opens its window" window_open
# _?= runs the uninstaller in place, so that its own exit code comes back; it must be the last
# argument and unquoted, hence the folder's short name.
short_dir=$(winepath -s 'C:\Program Files\Kobanto' 2>/dev/null | tr -d '\r')
status=0
run_wine "$short_dir\\uninstall.exe" /S "_?=$short_dir" || status=$?
check "the uninstaller refuses while the program runs" test "$status" -eq 3
check "and leaves every file" test "$(installed_files)" = "./kobanto.exe ./tagpick.dll ./uninstall.exe "
status=0
run_wine "$setup" /S || status=$?
check "the setup program refuses while the program runs" test "$status" -eq 3
kill "$program" 2>/dev/null || true
run_wine taskkill /f /im kobanto.exe || true
wineserver -w

# What the user keeps in the folder stays, and so does the folder with it.
echo "my notes" >"$install_dir/notes.txt"
status=0
run_wine "$install_dir/uninstall.exe" /S || status=$?
wineserver -w
check "the silent uninstall ends with 0" test "$status" -eq 0
check "it removes its files and keeps the user's" test "$(installed_files)" = "./notes.txt "
check "it removes the shortcut" test ! -e "$shortcut"
check "it removes the Uninstall key" test -z "$(uninstall_key)"
rm "$install_dir/notes.txt"
status=0
run_wine "$setup" /S && wineserver -w && run_wine "$install_dir/uninstall.exe" /S || status=$?
wineserver -w
check "an uninstall with nothing of the user's leaves no folder" test ! -e "$install_dir"

# The portable zip.
listing=$(python3 -c 'import sys, zipfile; print(" ".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' "$zip")
check "the zip holds the program, the library and the README" test "$listing" = "README.txt kobanto.exe tagpick.dll"
zip_holds_built() {  # zip_holds_built NAME...
  python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); sys.exit(any(z.read(n) != open(sys.argv[2] + "/" + n, "rb").read() for n in sys.argv[3:]))' \
    "$zip" "$bin_dir" "$@"
}
check "the zip's program and library are the built, stripped ones" zip_holds_built kobanto.exe tagpick.dll
readme=$(python3 -c 'import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read("README.txt"))' "$zip")
check "the README is in Japanese and English" bash -c 'grep -q "使い方" <<<"$1" && grep -q "English" <<<"$1"' _ "$readme"

echo "$failures failed"
[ "$failures" -eq 0 ]
