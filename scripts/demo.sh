#!/usr/bin/env bash
# Runs the kit as a user would, on the built-in stand-ins: the FCS, gimbal-line
# and tracker-board emulators on pseudo-terminals, the real TolvoConsole finding
# them by its own auto-detection, the plug-ins installed by the console's
# installer into a simulator folder, and the simulator (simhost) started from
# the console's start button. Prints once a second what the console shows;
# at the end (--duration or Ctrl-C) saves screenshots and stops everything.
#   bash scripts/demo.sh [--duration S] [--flight-only] [--out DIR] [--altitude M]
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

usage() {
  cat <<'EOF'
usage: bash scripts/demo.sh [--duration S] [--flight-only] [--out DIR] [--altitude M]
  --duration S    stop after S seconds (default: run until Ctrl-C)
  --flight-only   the flight-only console (TolvoConsoleFlight) instead of the full edition
  --out DIR       folder for the screenshots and logs (default: build/demo/<date-time>)
  --altitude M    height the FCS emulator hovers at (default 10)
EOF
}

duration=0
edition=full
out=""
altitude=10
while [ $# -gt 0 ]; do
  case "$1" in
    --duration) duration=${2:?--duration needs seconds}; shift 2 ;;
    --flight-only) edition=flight; shift ;;
    --out) out=${2:?--out needs a folder}; shift 2 ;;
    --altitude) altitude=${2:?--altitude needs metres}; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done
case "$duration" in ''|*[!0-9]*) echo "demo: --duration takes whole seconds" >&2; exit 2 ;; esac

bash scripts/deps.sh
bash scripts/build.sh

BIN=$ROOT/build/bin
RUN=${out:-$ROOT/build/demo/$(date +%Y%m%d-%H%M%S)}
mkdir -p "$RUN"
RUN=$(cd "$RUN" && pwd)
SHOTS=$RUN/screenshots
LOGS=$RUN/logs
CONSOLE_DIR=$RUN/console
SIM=$RUN/simulator
mkdir -p "$SHOTS" "$LOGS" "$CONSOLE_DIR" "$SIM"

say() { printf 'demo: %s\n' "$*"; }

# --- everything started here is stopped by its process id --------------------
pids=()
names=()
started() { pids+=("$1"); names+=("$2"); }
stopAll() {
  local i pid
  if [ -f "$RUN/simulator.pid" ]; then
    started "$(cat "$RUN/simulator.pid")" simulator
    rm -f "$RUN/simulator.pid"
  fi
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill -TERM "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
      say "${names[i]} (pid $pid) did not stop, killing it"
      kill -KILL "$pid" 2>/dev/null || true
    fi
  done
  pids=()
  names=()
}
trap stopAll EXIT
stop=0
trap 'stop=1' INT TERM

# Starts a program in a session of its own, so that Ctrl-C reaches only this
# script, which then takes its screenshots and stops everything in order.
launch() {  # name log command...
  local name=$1 log=$2
  shift 2
  setsid "$@" >"$log" 2>&1 </dev/null &
  started $! "$name"
}

# Waits until the emulator's log names the device behind its link path
# ("... at PATH (DEVICE)"); prints the device.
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

# --- the simulator folder and the console's folder ---------------------------
KEYS=$SIM/VaskelLink.key
hex16() { od -An -tx1 -N16 /dev/urandom | tr -d ' \n'; }
# A new file each run, so the key is 0600 whatever an earlier run left there.
rm -f "$KEYS"
(umask 077 && printf 'command=%s\nsensor=%s\n' "$(hex16)" "$(hex16)" >"$KEYS")

# The console records every link into capture/, with the key file beside the
# capture so that tolvo_capture can decipher the flight link.
CAPTURE=$RUN/capture
mkdir -p "$CAPTURE"
rm -f "$CAPTURE/VaskelLink.key"
(umask 077 && cp "$KEYS" "$CAPTURE/VaskelLink.key")

if [ "$edition" = full ]; then EXE=TolvoConsole; else EXE=TolvoConsoleFlight; fi
cp "$BIN/$EXE" "$BIN"/simulation-*.qm "$CONSOLE_DIR/"
rm -rf "$CONSOLE_DIR/xplaneplug-ins"
cp -r "$BIN/xplaneplug-ins" "$CONSOLE_DIR/xplaneplug-ins"
rm -f "$CONSOLE_DIR/xplaneplug-ins/xplanepath.txt"
# The aircraft folder delivered with the console: the multirotor.
if [ ! -d "$CONSOLE_DIR/xplaneplug-ins/Vaskel" ]; then
  mkdir -p "$CONSOLE_DIR/xplaneplug-ins/Vaskel"
  echo 2 >"$CONSOLE_DIR/xplaneplug-ins/Vaskel/VaskelType.txt"
fi
ls "$CONSOLE_DIR"/xplaneplug-ins/VK_Gimbal_*.xpl >/dev/null 2>&1 ||
  say "VK_Gimbal is not built yet: no gimbal plug-in, the gimbal links stay silent and the camera stays with the aircraft"

# The console's own installer, as after the operator chose the simulator,
# into a folder laid out as the simulator's is.
mkdir -p "$SIM/Aircraft" "$SIM/Resources/plugins"
(cd "$CONSOLE_DIR" && "$BIN/tolvo_demo_install" "$SIM") >"$LOGS/install.log" 2>&1 ||
  { cat "$LOGS/install.log" >&2; say "the installer failed"; exit 1; }
say "the console's installer put into $SIM: $(sed -n 's/^installed //p' "$LOGS/install.log" | grep -v '^VaskelLink' | tr '\n' ' ')"
# The console does not install the target plug-in; a user copies it in.
if [ -d "$CONSOLE_DIR/xplaneplug-ins/VK_Target" ]; then
  cp -r "$CONSOLE_DIR/xplaneplug-ins/VK_Target" "$SIM/Resources/plugins/"
  say "copied VK_Target/ by hand (the console installs only flight and gimbal)"
else
  say "VK_Target is not built: no ground target"
fi
[ -d "$CONSOLE_DIR/xplaneplug-ins/Data" ] && cp -r "$CONSOLE_DIR/xplaneplug-ins/Data" "$SIM/"

# The plug-ins' settings in the simulator folder, towards the console's default ports.
printf 'ThisPort=7690\r\nTrackerIP=127.0.0.1\r\nTrackerPort=7860\r\nSeekerIP=127.0.0.1\r\nSeekerPort=7870\r\nIsTarget=0\r\nIsIntegra=0\r\n' \
  >"$SIM/GimbalSimu.cfg"
printf 'GcsIP=127.0.0.1\r\nGcsPort=7700\r\nThisPort=7680\r\nOtherIP=127.0.0.1\r\nOtherPort=7690\r\nDispMode=3\r\nDispSize=10\r\n' \
  >"$SIM/TargetSimu.cfg"

# The simulator's executable as the console starts it: simhost in real time.
cat >"$SIM/X-Plane" <<EOF
#!/bin/sh
echo \$\$ > "$RUN/simulator.pid"
exec "$BIN/tolvo_demo_simulator" --folder "$SIM" --png "$SHOTS/gimbal-camera.png" >>"$LOGS/simulator.log" 2>&1
EOF
chmod +x "$SIM/X-Plane"
printf '%s' "$SIM/X-Plane" >"$CONSOLE_DIR/xplaneplug-ins/xplanepath.txt"

# --- the devices --------------------------------------------------------------
ports=()
launch fcs-emulator "$LOGS/fcs.log" "$BIN/tolvo_fcs_emulator" --pty-link "$RUN/fcs-port" --keys "$KEYS" \
  --hover "$altitude" --type 2
slave=$(slaveOf "$LOGS/fcs.log" "$RUN/fcs-port" "${pids[-1]}") || { cat "$LOGS/fcs.log" >&2; say "the FCS emulator did not start"; exit 1; }
ports+=("$slave")
say "FCS emulator on $slave (hovering at $altitude m)"
if [ "$edition" = full ]; then
  for device in gimbal_line tracker_board; do
    program=$BIN/tolvo_${device}_emulator
    if [ ! -x "$program" ]; then
      say "$(basename "$program") is not built: that link stays silent"
      continue
    fi
    args=()
    # The FCS reports the simulated aircraft's position (the simulator's start point, at the
    # hover height) and turns the gimbal: down to the ground ahead, right, left and back to the front.
    [ "$device" = gimbal_line ] &&
      args=(--lat 30 --lon 120 --alt "$altitude"
            --rates -900 0 --step "10 rates 0 1500" --step "14 rates 0 -1500" --step "22 rates 0 1500" --step "26 rates 0 0")
    launch "$device-emulator" "$LOGS/$device.log" "$program" --pty-link "$RUN/$device-port" "${args[@]}"
    if slave=$(slaveOf "$LOGS/$device.log" "$RUN/$device-port" "${pids[-1]}"); then
      ports+=("$slave")
      say "${device//_/ } emulator on $slave"
    else
      say "the ${device//_/ } emulator did not start (see $LOGS/$device.log)"
    fi
  done
fi

# --- a display ----------------------------------------------------------------
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  say "the console's window shows on your display $DISPLAY"
else
  n=90
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  launch xvfb "$LOGS/xvfb.log" Xvfb ":$n" -screen 0 1280x1200x24 -nolisten tcp
  export DISPLAY=:$n
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || { say "Xvfb did not start (see $LOGS/xvfb.log)"; exit 1; }
  say "no display: the console runs on a virtual X server ($DISPLAY)"
fi
unset WAYLAND_DISPLAY

# --- the console ----------------------------------------------------------------
portList=$(IFS=,; echo "${ports[*]}")
(
  cd "$CONSOLE_DIR"
  export TOLVO_EXTRA_SERIAL_PORTS=$portList QT_QPA_PLATFORM=xcb
  # The simple view's once-a-second line is what the console shows.
  export QT_LOGGING_RULES="*.debug=false;tolvo.ui.simply.debug=true"
  exec setsid "./$EXE" --record "$CAPTURE" >"$LOGS/console.log" 2>&1 </dev/null
) &
started $! console
CONSOLE=${pids[-1]}
say "started $EXE (auto-detection over $portList)"

window() { xdotool search --onlyvisible --pid "$CONSOLE" 2>/dev/null | head -1; }
wid=""
for _ in $(seq 100); do wid=$(window) && [ -n "$wid" ] && break; sleep 0.1; done
[ -n "$wid" ] || { cat "$LOGS/console.log" >&2; say "the console's window did not appear"; exit 1; }

# The operator presses the start button once the devices are found.
sleep 2
if [ "$edition" = full ]; then startButton="282 200"; else startButton="324 200"; fi
# shellcheck disable=SC2086
xdotool mousemove --window "$wid" $startButton click 1 || true
for _ in $(seq 50); do [ -f "$RUN/simulator.pid" ] && break; sleep 0.1; done
if [ -f "$RUN/simulator.pid" ]; then
  say "pressed the console's start button: the console started the simulator (pid $(cat "$RUN/simulator.pid"))"
else
  say "the click on the start button did not start the simulator; starting it directly"
  launch simulator-launcher /dev/null "$SIM/X-Plane"
fi

# ... and shows the ground target (full edition only).
if [ "$edition" = full ]; then
  # Once the plug-ins listen.
  for _ in $(seq 50); do grep -q '^plug-in .*VK_Target.*started' "$LOGS/simulator.log" 2>/dev/null && break; sleep 0.1; done
  xdotool mousemove --window "$wid" 406 200 click 1 || true
  say "pressed the console's target button"
fi

# Little-endian bytes of an integer as printf escapes.
le() {  # value bytes
  local i out=""
  for ((i = 0; i < $2; i++)); do out+=$(printf '\\x%02x' $((($1 >> (8 * i)) & 255))); done
  printf '%s' "$out"
}
# Places the target where the gimbal camera will look: 48 m north of the
# aircraft's start (10 m up, about 12 degrees down), broadside on. One
# placement datagram to VK_Target: type 5, then the 22-byte position message.
placeTarget() {
  local line lat lon
  line=$(grep -m1 -o 'lat [-0-9.]* lon [-0-9.]*' "$LOGS/fcs.log" 2>/dev/null) || return 1
  lat=$(echo "$line" | awk '{ printf "%d", ($2 + 48 / 111320) * 1e7 }')
  lon=$(echo "$line" | awk '{ printf "%d", $4 * 1e7 }')
  printf "\\x05\\x06\\x11$(le "$lat" 4)$(le "$lon" 4)$(le 0 4)$(le 0 2)$(le 0 2)$(le 0 2)$(le 900 2)" >"$RUN/target-placement.bin"
  socat -u "FILE:$RUN/target-placement.bin" UDP-SENDTO:127.0.0.1:7680
}
if [ "$edition" = full ] && [ -d "$SIM/Resources/plugins/VK_Target" ]; then
  for _ in $(seq 30); do grep -q 'lat [-0-9]' "$LOGS/fcs.log" 2>/dev/null && break; sleep 0.1; done
  if placeTarget; then say "placed the target 48 m ahead of the aircraft"; else say "could not place the target"; fi
fi

# --- once a second ------------------------------------------------------------
word() { case "$1" in 1) echo strong ;; 2) echo weak ;; *) echo none ;; esac; }
report() {  # seconds
  local now=$1 links sim advice line fcsGimbal board
  links=$(grep 'link states:' "$LOGS/console.log" | tail -1 || true)
  advice=$(grep 'advice:' "$LOGS/console.log" | tail -1 | sed 's/.*advice: *//' || true)
  sim=$(grep '^sim ' "$LOGS/simulator.log" 2>/dev/null | tail -1 || true)
  fcsGimbal=$(grep -o 'pitch [-0-9.]* yaw [-0-9.]* deg' "$LOGS/gimbal_line.log" 2>/dev/null | tail -1 || true)
  # The tracker board's once-a-second line: "sent N/s STATE | received ... status N ..."
  board=$(grep '^sent [0-9]*/s' "$LOGS/tracker_board.log" 2>/dev/null | tail -1 |
    sed -n 's|^sent [0-9]*/s \([A-Z]*\).*received.* status \([0-9]*\).*|\1, \2 status frames a second from the console|p' || true)
  if [ -n "$links" ]; then
    # link states: k0 k1 k2 k3 k4 k5; gimbal pitch P yaw Y
    set -- $(echo "$links" | sed 's/.*link states: *//; s/;.*gimbal pitch/ /; s/ yaw / /')
    line="FCS $(word "$1")/$(word "$2")"
    [ "$edition" = full ] && line="$line  gimbal $(word "$3")/$(word "$4")  tracker $(word "$5")/$(word "$6")"
    [ "$edition" = full ] && line="$line | gimbal pitch $7 yaw $8${fcsGimbal:+ (FCS reads $fcsGimbal)}"
    [ "$edition" = full ] && [ -n "$board" ] && line="$line | tracker board $board"
  else
    line="links: no traffic yet"
  fi
  if [ -n "$sim" ]; then
    line="$line | $(echo "$sim" | sed 's/^sim [0-9]* s | //')"
  fi
  [ -n "$advice" ] && line="$line | advice: $advice"
  printf '[%4d s] %s\n' "$now" "$line"
}
say "once a second: link states serial/simulator side as the console shows them, aircraft, gimbal"
t=0
while [ "$stop" = 0 ]; do
  sleep 1 || true
  t=$((t + 1))
  kill -0 "$CONSOLE" 2>/dev/null || { say "the console has ended"; break; }
  report "$t" || true
  [ "$duration" -gt 0 ] && [ "$t" -ge "$duration" ] && break
done
trap '' INT

# --- screenshots, then stop ---------------------------------------------------
if kill -0 "$CONSOLE" 2>/dev/null && wid=$(window) && [ -n "$wid" ]; then
  xdotool mousemove $(xdotool getdisplaygeometry) || true  # no hover look on the buttons
  import -window "$wid" "$SHOTS/console-simple.png" && say "screenshot $SHOTS/console-simple.png"
  # Five quick presses on the logo open the detailed view.
  xdotool mousemove --window "$wid" 23 25 click --repeat 5 --delay 80 1 || true
  for _ in $(seq 30); do
    d=$(window)
    [ -n "$d" ] && [ "$d" != "$wid" ] && break
    sleep 0.1
  done
  if [ -n "${d:-}" ] && [ "$d" != "$wid" ]; then
    sleep 1.2  # one display tick, so the detailed view shows live rates
    xdotool mousemove $(xdotool getdisplaygeometry) || true
    import -window "$d" "$SHOTS/console-detailed.png" && say "screenshot $SHOTS/console-detailed.png"
  else
    say "the detailed view did not open; no screenshot of it"
  fi
fi
if [ -f "$RUN/simulator.pid" ]; then
  simPid=$(cat "$RUN/simulator.pid")
  kill -TERM "$simPid" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$simPid" 2>/dev/null || break; sleep 0.1; done
  rm -f "$RUN/simulator.pid"
fi
[ -f "$SHOTS/gimbal-camera.png" ] && say "screenshot $SHOTS/gimbal-camera.png (the simulator's camera picture)"
stopAll
# The flight plot of the recorded run, beside the screenshots.
capture=$(ls "$CAPTURE"/*.pcapng 2>/dev/null | head -1)
if [ -n "$capture" ] && [ -x "$BIN/tolvo_capture" ]; then
  if "$BIN/tolvo_capture" "$capture" --key "$CAPTURE/VaskelLink.key" --csv "$CAPTURE/flight.csv" \
      --plot "$SHOTS/flight-plot.png" >"$LOGS/capture.log" 2>&1; then
    say "recorded $(ls "$CAPTURE"/*.pcapng | wc -l) capture file(s) in $CAPTURE; flight plot $SHOTS/flight-plot.png"
  else
    say "tolvo_capture could not read the capture (see $LOGS/capture.log)"
  fi
else
  say "no capture was recorded"
fi
say "stopped; screenshots and logs in $RUN"
