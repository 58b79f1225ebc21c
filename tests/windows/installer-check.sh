#!/usr/bin/env bash
# The Windows installer under Wine, as a user runs it: "setup.exe /S"
# installs both editions into the user's program folder with Start-menu
# entries and an uninstaller; the installed console starts and shows its
# window (on a virtual X server); "Uninstall.exe /S" removes it all again.
#   installer-check.sh SETUP.EXE      (WINEPREFIX set to a prefix of its own)
set -euo pipefail
setup=$1
: "${WINEPREFIX:?needs a Wine prefix of its own}"
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
fail() { echo "installer-check: $*" >&2; exit 1; }
# A Windows folder variable as a Unix path. Right after a (silent) install the
# first cmd of a prefix has been seen to print nothing: asked again, briefly.
unix() {
  local win=""
  for _ in $(seq 20); do
    win=$(wine cmd /c echo "$1" 2>/dev/null | tr -d '\r')
    [ -n "$win" ] && [ "$win" != "$1" ] && { winepath -u "$win" 2>/dev/null; return; }
    sleep 0.5
  done
  fail "Wine did not expand $1"
}

pids=()
cleanup() {
  wineserver -k 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

# A virtual X server from the start: Wine's desktop process keeps the display
# it was started with, so whatever this prefix's processes started without
# one (wineboot) is ended first. The test runs alone (RUN_SERIAL).
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
n=97
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=:$n
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

wine "$setup" /S
programs=$(unix '%LOCALAPPDATA%')/Programs/TolvoConsole
menu=$(unix '%APPDATA%')/Microsoft/Windows/Start\ Menu/Programs/Tolvo\ Console
# The installer's last files may still be landing when its process has ended.
for _ in $(seq 50); do [ -f "$programs/Uninstall.exe" ] && break; sleep 0.2; done
for f in TolvoConsole.exe TolvoConsoleFlight.exe Uninstall.exe Qt5Core.dll platforms/qwindows.dll \
  simulation-zh_CN.qm xplaneplug-ins/Vaskel/VaskelType.txt xplaneplug-ins/VK_Target/win_x64/VK_Target.xpl; do
  [ -f "$programs/$f" ] || fail "not installed: $programs/$f"
done
ls "$programs"/xplaneplug-ins/VK_Flight_*.xpl >/dev/null || fail "VK_Flight not installed"
for f in "Tolvo Console.lnk" "Tolvo Console Flight.lnk" "Uninstall.lnk"; do
  [ -f "$menu/$f" ] || fail "no Start-menu entry $f"
done
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\TolvoConsole' /v UninstallString \
  2>/dev/null | grep -q Uninstall.exe || fail "no uninstall entry in the registry"
echo "installed into $programs with $(find "$programs" -type f | wc -l) files and three Start-menu entries"

# The installed console, started from its folder as its shortcut does.
for exe in TolvoConsole TolvoConsoleFlight; do
  (cd "$programs" && exec wine "$exe.exe") >"$WINEPREFIX/$exe.log" 2>&1 &
  console=$!
  pids+=("$console")
  window=""
  # A first start in a new prefix takes a while (up to 20 s seen in a network namespace).
  began=$SECONDS
  for _ in $(seq 400); do
    window=$(xdotool search --name "Tolvo Console" 2>/dev/null | head -1) && [ -n "$window" ] && break
    kill -0 "$console" 2>/dev/null || fail "the installed $exe ended"
    sleep 0.1
  done
  if [ -z "$window" ]; then
    for w in $(xdotool search --name . 2>/dev/null); do echo "window $w: $(xdotool getwindowname "$w")"; done
    tail -20 "$WINEPREFIX/$exe.log" >&2
    fail "the installed $exe showed no window"
  fi
  echo "the installed $exe started and shows \"$(xdotool getwindowname "$window")\" after $((SECONDS - began)) s"
  kill "$console"
  wait "$console" 2>/dev/null || true
  for _ in $(seq 100); do xdotool search --name "Tolvo Console" >/dev/null 2>&1 || break; sleep 0.1; done
done

# The uninstaller copies itself away and returns at once: wait for its work.
wine "$programs/Uninstall.exe" /S
for _ in $(seq 300); do [ -e "$programs" ] || [ -e "$menu" ] || break; sleep 0.1; done
[ ! -e "$programs" ] || fail "left behind: $(find "$programs" | head -5)"
[ ! -e "$menu" ] || fail "Start-menu entries left behind"
! wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\TolvoConsole' >/dev/null 2>&1 ||
  fail "the uninstall entry is still in the registry"
echo "uninstalled: program folder, Start-menu entries and registry entry are gone"
