# Wine for the Windows build, as scripts/test --windows and scripts/run --windows need it. Sourced.
#   kobanto_wine_prefix DIR    a fresh prefix of the run's own in DIR (never the user's), exported as
#                              WINEPREFIX, with the settings the windows rely on
#   kobanto_wine_display [WxH] an X display for the windows: the one there is, else Xvfb with a
#                              screen of W x H pixels (1280x1024)
#   kobanto_wine_dpi DPI       the prefix's display at DPI dots per inch (96 = 100 %, 144 = 150 %)
#   kobanto_wine_end           stops what the two started (call it on exit)

kobanto_wine_prefix() {
  # Wine's ANSI code page is 932 only under a Japanese locale; 1252 otherwise.
  if ! locale -a | grep -qix 'ja_JP.utf8'; then
    if [ "$(id -u)" -eq 0 ]; then
      localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
    else
      echo "The ja_JP.UTF-8 locale is missing. Make it with: sudo localedef -i ja_JP -f UTF-8 ja_JP.UTF-8" >&2
      return 1
    fi
  fi
  export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=ja_JP.UTF-8
  rm -rf "$WINEPREFIX" && mkdir -p "$WINEPREFIX"
  # Wine's background services would inherit the callers' output pipes (CTest's among them) and stall
  # them: they start here, with their output elsewhere, and end with the run.
  wineserver -p
  wine cmd /c exit >/dev/null 2>&1
  # The faces Japanese Windows draws dialogs in are IPA P Gothic here, proportional as they are:
  # "MS UI Gothic", the templates' face; "MS Shell Dlg" and "MS Shell Dlg 2", which stand for it on
  # Windows but which Wine resolves without following its substitute (alone, they fall back to a
  # monospaced face); "ＭＳ Ｐゴシック", the Japanese setup program's. Unmanaged windows close at once
  # without a window manager; sound goes to ALSA; shortcuts stay in the prefix, without entries in
  # the desktop's menus; a program that crashes ends at once with the fault's code, instead of
  # waiting on the debugger's dialog until its test's time-out. The file is UTF-16, as regedit reads
  # names beyond ASCII only so.
  local settings="$WINEPREFIX/kobanto.reg"
  iconv -f UTF-8 -t UTF-16 >"$settings" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"MS UI Gothic"="IPAPGothic"
"MS Shell Dlg"="IPAPGothic"
"MS Shell Dlg 2"="IPAPGothic"
"ＭＳ Ｐゴシック"="IPAPGothic"

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Audio"="alsa"

[HKEY_CURRENT_USER\Software\Wine\DllOverrides]
"winemenubuilder.exe"=""

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\AeDebug]
"Debugger"=""
"Auto"="1"
REG
  wine regedit "$settings" >/dev/null 2>&1
}

kobanto_wine_xvfb_pid=
kobanto_wine_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  # Xvfb takes a free display itself and names it once it listens: runs that start together never
  # pick the same number, and so never share one display's keyboard focus.
  local named
  named=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp 3>"$named" >/dev/null 2>&1 &
  kobanto_wine_xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$named" ] && break
    kill -0 "$kobanto_wine_xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  local number
  number=$(tr -dc 0-9 <"$named")
  rm -f "$named"
  if [ -z "$number" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$number"
}

kobanto_wine_end() {
  wineserver -k 2>/dev/null || true
  if [ -n "$kobanto_wine_xvfb_pid" ]; then
    kill "$kobanto_wine_xvfb_pid" 2>/dev/null || true
    wait "$kobanto_wine_xvfb_pid" 2>/dev/null || true
  fi
}

# As Windows' display setting keeps it; the programs started afterwards draw at that DPI.
kobanto_wine_dpi() {
  local settings="$WINEPREFIX/kobanto-dpi.reg"
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"LogPixels"=dword:%08x\n' "$1" >"$settings"
  wine regedit "$settings" >/dev/null 2>&1
}
