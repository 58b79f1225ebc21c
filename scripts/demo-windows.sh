#!/usr/bin/env bash
# scripts/demo.sh --windows: the kit as a Windows user runs it, every piece a
# Windows build, under Wine on a virtual X server. The console is installed
# with its setup.exe; the FCS, gimbal-line and tracker-board emulators (the
# devices) sit on pseudo-terminals that Wine presents as COM5..COM7; the
# Windows console finds them by its own auto-detection, its installer puts
# the Windows plug-ins into a simulator folder, and its start button starts
# the Windows simhost there. Prints once a second what the console shows; at
# the end saves screenshots of both views and stops everything.
#   bash scripts/demo.sh --windows [--duration S] [--flight-only] [--out DIR] [--altitude M] [--check S]
# --check S: exit 1 unless, over the last S seconds, all link sides are strong
# (six in the full edition), the aircraft hovers at the altitude (mean within
# 0.5 m, never 3 m off) and (full edition) the simulator's camera follows the
# gimbal the console relays.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

duration=0
edition=full
out=""
altitude=10
check=0
while [ $# -gt 0 ]; do
  case "$1" in
    --windows) shift ;;
    --duration) duration=${2:?--duration needs seconds}; shift 2 ;;
    --flight-only) edition=flight; shift ;;
    --out) out=${2:?--out needs a folder}; shift 2 ;;
    --altitude) altitude=${2:?--altitude needs metres}; shift 2 ;;
    --check) check=${2:?--check needs seconds}; shift 2 ;;
    *) echo "usage: bash scripts/demo.sh --windows [--duration S] [--flight-only] [--out DIR] [--altitude M] [--check S]" >&2
       exit 2 ;;
  esac
done
[ "$check" -gt 0 ] && [ "$duration" -lt $((check + 5)) ] && duration=$((check + 5))

say() { printf 'demo: %s\n' "$*"; }

bash scripts/deps.sh
# The emulators stand for the devices and stay Linux programs.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tolvo_fcs_emulator tolvo_gimbal_line_emulator tolvo_tracker_board_emulator \
  tolvo_target_objects
QT_WIN=$(bash scripts/windows-qt.sh)
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVO_WINDOWS_CONSOLE=ON -DCMAKE_PREFIX_PATH="$QT_WIN" \
  -DTOLVO_HOST_TARGET_OBJECTS="$ROOT/build/bin/tolvo_target_objects" >/dev/null
cmake --build build-win -j"$(nproc)"
BIN=$ROOT/build/bin
WIN=$ROOT/build-win
SETUP=$(ls "$WIN"/deploy/TolvoConsole-*-setup.exe)

RUN=${out:-$ROOT/build/demo-windows/$(date +%Y%m%d-%H%M%S)}
mkdir -p "$RUN"
RUN=$(cd "$RUN" && pwd)
SHOTS=$RUN/screenshots
LOGS=$RUN/logs
SIM=$RUN/simulator
rm -rf "$RUN/wine"
mkdir -p "$SHOTS" "$LOGS" "$SIM/Aircraft" "$SIM/Resources/plugins" "$RUN/wine"

# --- everything started here is stopped by its process id; Wine's own by its
# server, for this run's prefix only --------------------------------------------
pids=()
names=()
started() { pids+=("$1"); names+=("$2"); }
export WINEPREFIX=$RUN/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
stopAll() {
  local i pid
  wineserver -k 2>/dev/null || true
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill -TERM "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  done
  pids=()
  names=()
}
trap stopAll EXIT
stop=0
trap 'stop=1' INT TERM
launch() {  # name log command...
  local name=$1 log=$2
  shift 2
  setsid "$@" >"$log" 2>&1 </dev/null &
  started $! "$name"
}
slaveOf() {  # log link-path pid
  for _ in $(seq 100); do
    if grep -qF " at $2 (" "$1" 2>/dev/null; then
      grep -F " at $2 (" "$1" | head -1 | sed 's/.*(\(.*\))$/\1/'
      return 0
    fi
    kill -0 "$3" 2>/dev/null || break
    sleep 0.1
  done
  return 1
}

# --- a virtual X server, then the Wine prefix on it ----------------------------
n=90
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
launch xvfb "$LOGS/xvfb.log" Xvfb ":$n" -screen 0 1280x1200x24 -nolisten tcp
export DISPLAY=:$n
unset WAYLAND_DISPLAY
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { say "Xvfb did not start"; exit 1; }
wineboot -i >"$LOGS/wineboot.log" 2>&1
# The fonts a Chinese Windows has for the console's texts, from the Linux one.
{
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
  for face in "微软雅黑" "Microsoft YaHei" "SimSun" "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "Segoe UI"; do
    printf '"%s"="WenQuanYi Micro Hei"\r\n' "$face"
  done
} | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$RUN/fonts.reg"
wine regedit /S "$(winepath -w "$RUN/fonts.reg")" >/dev/null 2>&1
winPath() { winepath -w "$1" 2>/dev/null; }
unixOf() { winepath -u "$(wine cmd /c echo "$1" 2>/dev/null | tr -d '\r')" 2>/dev/null; }
say "Wine prefix $WINEPREFIX on $DISPLAY"

# --- the console, installed as a user installs it --------------------------------
wine "$SETUP" /S
PROGRAMS=$(unixOf '%LOCALAPPDATA%')/Programs/TolvoConsole
[ -x "$PROGRAMS/TolvoConsole.exe" ] || { say "setup.exe /S did not install the console"; exit 1; }
say "$(basename "$SETUP") /S installed the console into $(winPath "$PROGRAMS")"

# --- the simulator folder: the Windows simhost as X-Plane.exe ----------------------
KEYS=$SIM/VaskelLink.key
hex16() { od -An -tx1 -N16 /dev/urandom | tr -d ' \n'; }
rm -f "$KEYS"
(umask 077 && printf 'command=%s\nsensor=%s\n' "$(hex16)" "$(hex16)" >"$KEYS")
cp "$WIN/bin/tolvo_demo_simulator.exe" "$SIM/X-Plane.exe"
cp "$WIN/bin/XPLM_64.dll" "$SIM/"
# Started by the console without arguments: these are its arguments.
printf -- '--log\r\n%s\r\n' "$(winPath "$LOGS/simulator.log")" >"$SIM/tolvo_demo_simulator.args"
printf 'ThisPort=7690\r\nTrackerIP=127.0.0.1\r\nTrackerPort=7860\r\nSeekerIP=127.0.0.1\r\nSeekerPort=7870\r\nIsTarget=0\r\nIsIntegra=0\r\n' \
  >"$SIM/GimbalSimu.cfg"
printf 'GcsIP=127.0.0.1\r\nGcsPort=7700\r\nThisPort=7680\r\nOtherIP=127.0.0.1\r\nOtherPort=7690\r\nDispMode=3\r\nDispSize=10\r\n' \
  >"$SIM/TargetSimu.cfg"
# The console's own installer, as after the operator chose the simulator:
# the Windows plug-ins and the aircraft folder into the simulator folder.
printf '%s' "$(winPath "$SIM/X-Plane.exe")" >"$PROGRAMS/xplaneplug-ins/xplanepath.txt"
cp "$WIN/bin/tolvo_demo_install.exe" "$PROGRAMS/"
(cd "$PROGRAMS" && wine tolvo_demo_install.exe "$(winPath "$SIM")") >"$LOGS/install.log" 2>&1 ||
  { cat "$LOGS/install.log" >&2; say "the installer failed"; exit 1; }
rm -f "$PROGRAMS/tolvo_demo_install.exe"
say "the console's installer put into the simulator folder: $(sed -n 's/^installed //p' "$LOGS/install.log" | tr -d '\r' | grep -v '^VaskelLink' | tr '\n' ' ')"
cp -r "$PROGRAMS/xplaneplug-ins/VK_Target" "$SIM/Resources/plugins/"
cp -r "$PROGRAMS/xplaneplug-ins/Data" "$SIM/"
say "copied VK_Target\\ by hand (the console installs only flight and gimbal)"

# --- the devices, on pseudo-terminals that Wine presents as COM ports -------------
devices=(fcs)
[ "$edition" = full ] && devices+=(gimbal_line tracker_board)
comPorts=()
com=5
for device in "${devices[@]}"; do
  args=()
  case $device in
    fcs) args=(--keys "$KEYS" --hover "$altitude" --type 2) ;;
    gimbal_line) args=(--lat 30 --lon 120 --alt "$altitude"
                       --rates -900 0 --step "10 rates 0 1500" --step "14 rates 0 -1500" --step "22 rates 0 1500" --step "26 rates 0 0") ;;
  esac
  launch "$device" "$LOGS/$device.log" "$BIN/tolvo_${device}_emulator" --pty-link "$RUN/$device-port" "${args[@]}"
  slave=$(slaveOf "$LOGS/$device.log" "$RUN/$device-port" "${pids[-1]}") ||
    { cat "$LOGS/$device.log" >&2; say "the ${device//_/ } emulator did not start"; exit 1; }
  ln -sfn "$slave" "$WINEPREFIX/dosdevices/com$com"
  comPorts+=("COM$com")
  say "${device//_/ } emulator on $slave, which Wine presents as COM$com"
  com=$((com + 1))
done

# --- the console -------------------------------------------------------------------
if [ "$edition" = full ]; then EXE=TolvoConsole; else EXE=TolvoConsoleFlight; fi
portList=$(IFS=,; echo "${comPorts[*]}")
(
  cd "$PROGRAMS"
  # Wine's list of serial ports is empty: the COM ports are named to the console.
  export TOLVO_EXTRA_SERIAL_PORTS=$portList TOLVO_LOG_FILE=$(winPath "$LOGS/console.log")
  export QT_LOGGING_RULES="*.debug=false;tolvo.ui.simply.debug=true"
  exec setsid wine "$EXE.exe" >"$LOGS/console-stdout.log" 2>&1 </dev/null
) &
started $! console
CONSOLE=${pids[-1]}
say "started $EXE.exe (auto-detection over $portList)"
window() { xdotool search --onlyvisible --name "^Tolvo Console" 2>/dev/null | head -1; }
wid=""
for _ in $(seq 600); do wid=$(window) && [ -n "$wid" ] && break; sleep 0.1; done
[ -n "$wid" ] || { cat "$LOGS/console.log" >&2; say "the console's window did not appear"; exit 1; }

sleep 2
if [ "$edition" = full ]; then startButton="282 200"; else startButton="324 200"; fi
# shellcheck disable=SC2086
xdotool mousemove --window "$wid" $startButton click 1 || true
for _ in $(seq 100); do grep -q '^plug-in .*started' "$LOGS/simulator.log" 2>/dev/null && break; sleep 0.1; done
if grep -q '^plug-in .*started' "$LOGS/simulator.log" 2>/dev/null; then
  say "pressed the console's start button: the console started X-Plane.exe (the Windows simhost) with $(grep -c '^plug-in .*started' "$LOGS/simulator.log") plug-ins"
else
  say "the start button did not start the simulator"; cat "$LOGS/console.log" >&2; exit 1
fi
if [ "$edition" = full ]; then
  xdotool mousemove --window "$wid" 406 200 click 1 || true
  say "pressed the console's target button"
fi

# --- once a second ------------------------------------------------------------------
word() { case "$1" in 1) echo strong ;; 2) echo weak ;; *) echo none ;; esac; }
: >"$RUN/report.txt"
report() {  # seconds
  local now=$1 links sim line fcsGimbal
  links=$(grep 'link states:' "$LOGS/console.log" | tail -1 | tr -d '\r' || true)
  sim=$(grep '^sim ' "$LOGS/simulator.log" 2>/dev/null | tail -1 | tr -d '\r' || true)
  fcsGimbal=$(grep -o 'pitch [-0-9.]* yaw [-0-9.]* deg' "$LOGS/gimbal_line.log" 2>/dev/null | tail -1 || true)
  if [ -n "$links" ]; then
    # shellcheck disable=SC2046
    set -- $(echo "$links" | sed 's/.*link states: *//; s/;.*gimbal pitch/ /; s/ yaw / /')
    line="FCS $(word "$1")/$(word "$2")"
    [ "$edition" = full ] && line="$line  gimbal $(word "$3")/$(word "$4")  tracker $(word "$5")/$(word "$6")"
    [ "$edition" = full ] && line="$line | gimbal pitch $7 yaw $8${fcsGimbal:+ (FCS reads $fcsGimbal)}"
  else
    line="links: no traffic yet"
  fi
  [ -n "$sim" ] && line="$line | $(echo "$sim" | sed 's/^sim [0-9]* s | //')"
  printf '[%4d s] %s\n' "$now" "$line" | tee -a "$RUN/report.txt"
}
say "once a second: link states serial/simulator side as the Windows console shows them, aircraft, gimbal"
t=0
while [ "$stop" = 0 ]; do
  sleep 1 || true
  t=$((t + 1))
  kill -0 "$CONSOLE" 2>/dev/null || { say "the console has ended"; break; }
  report "$t" || true
  [ "$duration" -gt 0 ] && [ "$t" -ge "$duration" ] && break
done
trap '' INT

# --- screenshots ----------------------------------------------------------------------
if kill -0 "$CONSOLE" 2>/dev/null && wid=$(window) && [ -n "$wid" ]; then
  xdotool mousemove $(xdotool getdisplaygeometry) || true
  import -window "$wid" "$SHOTS/console-simple.png" && say "screenshot $SHOTS/console-simple.png"
  xdotool mousemove --window "$wid" 23 25 click --repeat 5 --delay 80 1 || true
  d=""
  for _ in $(seq 50); do
    d=$(xdotool search --onlyvisible --name "." 2>/dev/null | while read -r w; do
      [ "$w" != "$wid" ] && xdotool getwindowname "$w" 2>/dev/null | grep -qv "IME" && echo "$w"; done | tail -1 || true)
    [ -n "$d" ] && break
    sleep 0.1
  done
  if [ -n "$d" ]; then
    sleep 1.2
    xdotool mousemove $(xdotool getdisplaygeometry) || true
    import -window "$d" "$SHOTS/console-detailed.png" && say "screenshot $SHOTS/console-detailed.png"
  else
    say "the detailed view did not open; no screenshot of it"
  fi
fi
stopAll

# --- the check ------------------------------------------------------------------------
if [ "$check" -gt 0 ]; then
  tail -n "$check" "$RUN/report.txt" >"$RUN/checked.txt"
  bad=0
  [ "$(wc -l <"$RUN/checked.txt")" -ge "$check" ] || { say "check: fewer than $check report lines"; bad=1; }
  want="FCS strong/strong"
  [ "$edition" = full ] && want="FCS strong/strong  gimbal strong/strong  tracker strong/strong"
  grep -vqF "$want" "$RUN/checked.txt" && { say "check: a link side was not strong"; bad=1; }
  # Hovering: the mean height within 0.5 m of the altitude, no sample more than 3 m off.
  hover=$(awk -v a="$altitude" '{ if (!match($0, /alt [-0-9.]+ m/)) { print "no altitude"; exit }
      v = substr($0, RSTART + 4, RLENGTH - 6) + 0; s += v; n++; if ((v - a)^2 > d) d = (v - a)^2 }
      END { if (n) printf "mean %.2f m, farthest %.2f m off", s / n, sqrt(d);
            if (!n || (s / n - a)^2 > 0.25 || d > 9) exit 1 }' "$RUN/checked.txt") ||
    { say "check: the aircraft did not hover at $altitude m ($hover)"; bad=1; }
  if [ "$edition" = full ]; then
    # The camera is the plug-in's, its pitch the gimbal's within 3 degrees and its heading
    # the gimbal's yaw within 5 (the camera turns at a bounded rate, so it trails a little).
    awk '{ if (!match($0, /camera plug-in pitch [-0-9.]+ heading [-0-9.]+/)) exit 1;
           split(substr($0, RSTART, RLENGTH), c, " "); if (!match($0, /gimbal pitch [-0-9.]+ yaw [-0-9.]+/)) exit 1;
           split(substr($0, RSTART, RLENGTH), g, " ");
           dh = (c[6] - g[5]) % 360; if (dh < 0) dh += 360; if (dh > 180) dh = 360 - dh;
           if ((c[4] - g[3])^2 > 9 || dh > 5) exit 1 }' "$RUN/checked.txt" ||
      { say "check: the camera did not follow the gimbal"; bad=1; }
  fi
  [ "$bad" = 0 ] || { cat "$RUN/checked.txt"; exit 1; }
  say "check passed over the last $check s: $want, hover at $altitude m ($hover)$([ "$edition" = full ] && echo ", camera following the gimbal")"
fi
say "stopped; screenshots and logs in $RUN"
