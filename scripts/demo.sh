#!/usr/bin/env bash
# Runs the kit as a user would, on the built-in stand-ins: the FCS, gimbal-line
# and tracker-board emulators on pseudo-terminals, the real TolvoConsole finding
# them by its own auto-detection, the plug-ins installed by the console's
# installer into a simulator folder, and the simulator (simhost) started from
# the console's start button. Prints once a second what the console shows;
# at the end (--duration or Ctrl-C) saves screenshots and stops everything.
#   bash scripts/demo.sh [--duration S] [--flight-only] [--out DIR] [--altitude M]
#                        [--faults] [--garbage S] [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
# --windows: every piece a Windows build, under Wine (scripts/demo-windows.sh).
for a in "$@"; do [ "$a" = --windows ] && exec bash scripts/demo-windows.sh "$@"; done

usage() {
  cat <<'EOF'
usage: bash scripts/demo.sh [--duration S] [--flight-only] [--out DIR] [--altitude M]
  --duration S    stop after S seconds (default: run until Ctrl-C)
  --flight-only   the flight-only console (TolvoConsoleFlight) instead of the full edition
  --out DIR       folder for the screenshots and logs (default: build/demo/<date-time>)
  --altitude M    height the FCS emulator hovers at (default 10)
  --faults        kill each emulator once the aircraft hovers (at 24, 32 and 40 s) and
                  start it again a second later, under the same port name
  --garbage S     random datagrams to the console's ports 10000, 7870 and 7860 for S
                  seconds, from 48 s on (or once the faults are over)
  --check         at the end, check the fault and garbage runs: each link back within
                  3 s, the other links strong meanwhile, the hover within 0.5 m, nothing
                  rejected by the FCS or the board; exit 1 when a check fails
  --windows       the Windows console, simhost and plug-ins under Wine (see scripts/demo-windows.sh)
EOF
}

duration=0
edition=full
out=""
altitude=10
faults=0
garbage=0
check=0
while [ $# -gt 0 ]; do
  case "$1" in
    --duration) duration=${2:?--duration needs seconds}; shift 2 ;;
    --flight-only) edition=flight; shift ;;
    --out) out=${2:?--out needs a folder}; shift 2 ;;
    --altitude) altitude=${2:?--altitude needs metres}; shift 2 ;;
    --faults) faults=1; shift ;;
    --garbage) garbage=${2:?--garbage needs seconds}; shift 2 ;;
    --check) check=1; shift ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done
case "$duration" in ''|*[!0-9]*) echo "demo: --duration takes whole seconds" >&2; exit 2 ;; esac
case "$garbage" in ''|*[!0-9]*) echo "demo: --garbage takes whole seconds" >&2; exit 2 ;; esac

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
  setsid "$@" >>"$log" 2>&1 </dev/null &
  started $! "$name"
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
# Each on a pseudo-terminal behind a stable link name in the run folder, as a
# USB adapter keeps its name on the same socket: an emulator started again
# comes back under the same name, and the console is offered the link names.
declare -A devicePid
# Waits until the emulator's log names its link for the n-th time.
linked() {  # log link-path pid n
  for _ in $(seq 100); do
    [ "$(grep -cF " at $2 (" "$1" 2>/dev/null)" -ge "$4" ] && return 0
    kill -0 "$3" 2>/dev/null || break
    sleep 0.1
  done
  return 1
}
startDevice() {  # fcs | gimbal_line | tracker_board
  local device=$1 args=() n
  case $device in
    fcs) args=(--keys "$KEYS" --hover "$altitude" --type 2) ;;
    # The FCS reports the simulated aircraft's position (the simulator's start point, at the
    # hover height) and turns the gimbal: down to the ground ahead, right, left and back to the front.
    gimbal_line) args=(--lat 30 --lon 120 --alt "$altitude"
                       --rates -900 0 --step "10 rates 0 1500" --step "14 rates 0 -1500" --step "22 rates 0 1500" --step "26 rates 0 0") ;;
  esac
  n=$(( $(grep -cF " at $RUN/$device-port (" "$LOGS/$device.log" 2>/dev/null || true) + 1 ))
  launch "$device-emulator" "$LOGS/$device.log" "$BIN/tolvo_${device}_emulator" --link "$RUN/$device-port" "${args[@]}"
  devicePid[$device]=${pids[-1]}
  linked "$LOGS/$device.log" "$RUN/$device-port" "${pids[-1]}" "$n"
}
devices=(fcs)
startDevice fcs || { cat "$LOGS/fcs.log" >&2; say "the FCS emulator did not start"; exit 1; }
say "FCS emulator on $RUN/fcs-port (hovering at $altitude m)"
if [ "$edition" = full ]; then
  for device in gimbal_line tracker_board; do
    if [ ! -x "$BIN/tolvo_${device}_emulator" ]; then
      say "tolvo_${device}_emulator is not built: that link stays silent"
      continue
    fi
    if startDevice "$device"; then
      devices+=("$device")
      say "${device//_/ } emulator on $RUN/$device-port"
    else
      say "the ${device//_/ } emulator did not start (see $LOGS/$device.log)"
    fi
  done
fi
ports=()
for device in "${devices[@]}"; do ports+=("$RUN/$device-port"); done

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
  export QT_LOGGING_RULES="*.debug=false;tolvo.ui.simply.debug=true;tolvo.link.peer.debug=true"
  export QT_MESSAGE_PATTERN="%{time hh:mm:ss.zzz} %{category}: %{message}"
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
    printf '%s %s %s %s %s %s %s %s\n' "$now" "$1" "$2" "$3" "$4" "$5" "$6" \
      "$(echo "$sim" | sed -n 's/.*alt range \([-0-9.]*\) \([-0-9.]*\) m.*/\1 \2/p')" >>"$RUN/states.txt"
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
# --- the fault and garbage runs ----------------------------------------------
hoverFrom=20
faultAt=(24 32 40)
garbageFrom=24
[ "$faults" = 1 ] && garbageFrom=48
scheduled() {  # seconds
  local i device
  if [ "$faults" = 1 ]; then
    for i in "${!devices[@]}"; do
      device=${devices[i]}
      if [ "$1" -eq "${faultAt[i]}" ]; then
        kill -KILL "${devicePid[$device]}" 2>/dev/null || true
        { wait "${devicePid[$device]}"; } 2>/dev/null || true
        printf '%s kill %s %s\n' "$1" "$device" "$(date +%T.%3N)" >>"$RUN/faults.txt"
        say "killed the ${device//_/ } emulator (pid ${devicePid[$device]})"
      elif [ "$1" -eq $((faultAt[i] + 1)) ]; then
        printf '%s start %s %s\n' "$1" "$device" "$(date +%T.%3N)" >>"$RUN/faults.txt"
        if startDevice "$device"; then
          say "started the ${device//_/ } emulator again on $RUN/$device-port"
        else
          say "the ${device//_/ } emulator did not start again"
        fi
      fi
    done
  fi
  if [ "$garbage" -gt 0 ] && [ "$1" -eq "$garbageFrom" ]; then
    launch udp-noise "$LOGS/noise.log" "$BIN/tolvo_udp_noise" --ports 10000,7870,7860 --duration "$garbage"
    echo "$1 $((garbageFrom + garbage))" >"$RUN/garbage.txt"
    say "random datagrams to the console's ports 10000, 7870 and 7860 for $garbage s"
  fi
}

# Seconds of the day of an hh:mm:ss.zzz time.
secondsOf() { echo "$1" | awk -F: '{ printf "%.3f", $1 * 3600 + $2 * 60 + $3 }'; }
failed=0
verdict() {  # ok text
  if [ "$1" = 1 ]; then say "check passed: $2"; else say "CHECK FAILED: $2"; failed=1; fi
}
checkRuns() {
  local states=$RUN/states.txt i j b sides device kill restart back col ok from to line reopened t0 t1
  local names=(flight gimbal tracker)
  [ -f "$states" ] || { verdict 0 "no link states were recorded"; return; }
  # The hover: every simulator frame from $hoverFrom s on within 0.5 m.
  line=$(awk -v from="$hoverFrom" -v alt="$altitude" 'NF >= 9 && $1 >= from {
      n++; if ($8 < lo || n == 1) lo = $8; if ($9 > hi || n == 1) hi = $9 }
      END { ok = n > 0 && lo >= alt - 0.5 && hi <= alt + 0.5; printf "%d %d %.2f %.2f", ok, n, lo, hi }' "$states")
  set -- $line
  verdict "$1" "the hover stayed between $3 and $4 m over $2 s from ${hoverFrom} s on (within 0.5 m of $altitude m)"
  if [ "$faults" = 1 ]; then
    for i in "${!devices[@]}"; do
      device=${devices[i]}
      kill=${faultAt[i]}
      restart=$((kill + 1))
      col=$((2 + 2 * i))
      back=$(awk -v r="$restart" -v c="$col" '$1 > r && $c == 1 { print $1 - r; exit }' "$states" || true)
      t0=$(awk -v d="$device" '$2 == "start" && $3 == d { print $4; exit }' "$RUN/faults.txt" 2>/dev/null || true)
      reopened=$(grep "the ${names[i]} device is back on" "$LOGS/console.log" | head -1 | awk '{ print $1 }' || true)
      if [ -n "$t0" ] && [ -n "$reopened" ]; then
        t1=$(awk -v a="$(secondsOf "$t0")" -v b="$(secondsOf "$reopened")" 'BEGIN { printf "%.2f", b - a }')
      else
        t1="?"
      fi
      ok=0
      # Back: reopened within 3 s of the start (log times), and strong on a once-a-second line
      # within 4 s (the first second after the reopening is only partly covered).
      [ -n "$back" ] && [ "$back" -le 4 ] && [ "$t1" != "?" ] && awk -v t="$t1" 'BEGIN { exit !(t <= 3) }' && ok=1
      verdict "$ok" "${names[i]} link: emulator killed at ${kill} s, started again at ${restart} s; its link reopened ${t1} s after the start and read strong again ${back:-never} s after it"
      from=$kill
      to=$((restart + ${back:-3} + 1))
      for j in "${!devices[@]}"; do
        [ "$j" = "$i" ] && continue
        # The gimbal plug-in sends a tracker command with each gimbal command it takes, so the
        # tracker link's simulator side is silent while the gimbal line is away: only its serial
        # side is held to strong then.
        sides="both sides"
        b=$((3 + 2 * j))
        if [ "${devices[i]}" = gimbal_line ] && [ "${devices[j]}" = tracker_board ]; then
          sides="the serial side (the plug-in sends tracker commands only with gimbal commands)"
          b=$((2 + 2 * j))
        fi
        ok=$(awk -v f="$from" -v t="$to" -v a="$((2 + 2 * j))" -v b="$b" \
          'BEGIN { ok = 1 } $1 >= f && $1 <= t { n++; if ($a != 1 || $b != 1) ok = 0 } END { print (ok && n > 0) ? 1 : 0 }' "$states")
        verdict "$ok" "  the ${names[j]} link stayed strong on $sides from ${from} to ${to} s"
      done
    done
  fi
  if [ "$garbage" -gt 0 ]; then
    line=$(grep 'in all' "$LOGS/noise.log" 2>/dev/null | tail -1 || true)
    say "garbage run: ${line:-no noise sent} ($(grep -h '^sent .* to port' "$LOGS/noise.log" 2>/dev/null | sed 's/^sent //' | paste -sd, - || true))"
    line=$(grep 'tolvo.link.peer' "$LOGS/console.log" | sed -n 's/.*; peer //p' | awk '{ last[$1] = $0 } END { for (p in last) printf "%s; ", last[p] }' || true)
    say "the console's last drop counts: ${line:-none}"
    line=$(grep -o '([0-9]* rejected)' "$LOGS/fcs.log" | tail -1 || true)
    verdict "$([ "$line" = "(0 rejected)" ] && echo 1 || echo 0)" "the FCS rejected no sensor frame ${line:-(no totals)}"
    if [ "$edition" = full ]; then
      line=$(grep -o '([0-9]* rejected, [0-9]* other)' "$LOGS/gimbal_line.log" | tail -1 || true)
      verdict "$([ "$line" = "(0 rejected, 0 other)" ] && echo 1 || echo 0)" "the gimbal line rejected no feedback frame ${line:-(no totals)}"
      line=$(grep '^sent [0-9]* status frames; received' "$LOGS/tracker_board.log" | tail -1 | sed 's/.*received //' || true)
      verdict "$(echo "$line" | grep -q '^0 release, 0 lock, 0 default-lock and [0-9]* status frames (0 bad' && echo 1 || echo 0)" \
        "the tracker board got no release or lock frame and nothing bad: ${line:-(no totals)}"
    fi
  fi
}

say "once a second: link states serial/simulator side as the console shows them, aircraft, gimbal"
t=0
while [ "$stop" = 0 ]; do
  sleep 1 || true
  t=$((t + 1))
  kill -0 "$CONSOLE" 2>/dev/null || { say "the console has ended"; break; }
  scheduled "$t"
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
if [ "$check" = 1 ]; then
  checkRuns
  [ "$failed" = 0 ] || exit 1
fi
