#!/usr/bin/env bash
# The Windows setup program under Wine, in a prefix of its own: a silent install puts the two files,
# the uninstaller, the Start menu shortcut, the Uninstall key and the program's working folder under
# %LOCALAPPDATA% in place; the installed program saves its main window, and so does the program that
# the shortcut starts, in that folder; an install over it replaces it; while the program runs neither
# the setup program nor the uninstaller touches anything; a user goes through the setup program's
# pages in Japanese and in English (SETUP_PAGES_TEST, which leaves a picture of each page in
# WORK_DIR); the silent uninstall takes away all it put there, a reply file left in the working folder
# among it, and nothing the user made. Then the portable zip's contents. The files both carry are
# stripped; the debug files beside the build still turn an address in them into a source line.
#   windows_installer_test.sh SETUP.exe PORTABLE.zip WORK_DIR OBJDUMP NM ADDR2LINE SETUP_PAGES_TEST
# (OBJDUMP, NM, ADDR2LINE: the cross build's binutils)
set -euo pipefail
setup=$1 zip=$2 work=$3 objdump=$4 nm=$5 addr2line=$6 pages_test=$7
bin_dir=$(dirname "$setup")

failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

rm -rf "$work" && mkdir -p "$work"
# A prefix of the test's own, set up as for the other tests (locale, the dialog face, sound), and
# its own wineserver, which ends with the test whatever the test leaves running. Its own display too:
# a second prefix's desktop on a display ends the first one's, and every later window of the other
# tests' prefix would then start a desktop afresh (a second each).
source "$(dirname "$0")/../scripts/wine.sh"
trap kobanto_wine_end EXIT
unset DISPLAY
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
# The program's working folder, where its reply file comes and goes: the user's own.
working_dir=$(winepath -u "$(wine cmd /c echo '%LOCALAPPDATA%\Kobanto' 2>>"$wine_log" | tr -d '\r')" 2>>"$wine_log")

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
check "in a working folder of the user's own" holds_utf16 "$shortcut" '%LOCALAPPDATA%\Kobanto'
check "which the setup program makes" test -d "$working_dir"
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
is_png() { test "$(head -c 4 "$1" 2>/dev/null | od -An -c | tr -d ' ')" = "211PNG"; }
check "the picture is a PNG" is_png "$shot"
# Started from the shortcut, the program saves its window under a relative name: in the folder the
# shortcut starts it in.
KOBANTO_SCREENSHOT=started-from-the-shortcut.png run_wine start /wait "$(winepath -w "$shortcut")" || true
wineserver -w
check "the shortcut starts the program in the working folder" is_png "$working_dir/started-from-the-shortcut.png"
rm -f "$working_dir/started-from-the-shortcut.png"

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

# The pages a user goes through: in Japanese on a Japanese system, in English on another. The English
# run comes last, as Wine then rewrites the prefix's face substitutes for its code page.
setup_pages() {  # setup_pages LANGUAGE LOCALE
  local log="$work/setup-pages-$1.log" status=0
  LC_ALL=$2 KOBANTO_SETUP_PROGRAM=$(winepath -w "$setup") KOBANTO_SETUP_LANGUAGE=$1 \
    KOBANTO_SETUP_PICTURES=$(winepath -w "$work") wine "$pages_test" >"$log" 2>&1 || status=$?
  wineserver -w
  [ "$status" -eq 0 ] || cat "$log"
  return "$status"
}
check "the setup pages in Japanese, the finish page starting the program in its working folder" \
  setup_pages ja ja_JP.UTF-8
check "the setup pages in English elsewhere" setup_pages en C.UTF-8

# What the user keeps in the folders stays, and so do the folders with it; a reply file that a failed
# command left in the working folder goes.
echo "my notes" >"$install_dir/notes.txt"
mkdir -p "$working_dir"
echo "<Response/>" >"$working_dir/utf8_xml.xml"
echo "my list" >"$working_dir/list.txt"
status=0
run_wine "$install_dir/uninstall.exe" /S || status=$?
wineserver -w
check "the silent uninstall ends with 0" test "$status" -eq 0
check "it removes its files and keeps the user's" test "$(installed_files)" = "./notes.txt "
check "it removes the shortcut" test ! -e "$shortcut"
check "it removes the Uninstall key" test -z "$(uninstall_key)"
check "it removes the reply file left in the working folder" test ! -e "$working_dir/utf8_xml.xml"
check "and keeps the user's file there" test -e "$working_dir/list.txt"
rm "$install_dir/notes.txt" "$working_dir/list.txt"
status=0
run_wine "$setup" /S && wineserver -w && mkdir -p "$working_dir" && echo "<Response/>" >"$working_dir/utf8_xml.xml" &&
  run_wine "$install_dir/uninstall.exe" /S || status=$?
wineserver -w
check "an uninstall with nothing of the user's leaves no folder" test ! -e "$install_dir"
check "nor a working folder with only a reply file in it" test ! -e "$working_dir"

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
check "and says in both to start the program in a folder the user can write to" \
  bash -c 'grep -q "書き込めるフォルダーで起動" <<<"$1" && grep -q "start it in a folder you can write to" <<<"$1"' _ "$readme"

echo "$failures failed"
[ "$failures" -eq 0 ]
