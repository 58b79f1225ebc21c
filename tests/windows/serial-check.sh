#!/usr/bin/env bash
# Runs the Windows serial port test under Wine with a pseudo-terminal
# presented as COM9 (a link in the prefix's dosdevices/), socat echoing it back.
#   serial-check.sh TEST.EXE      (WINEPREFIX set to a prefix of its own)
set -euo pipefail
test=$1
: "${WINEPREFIX:?needs a Wine prefix of its own}"
link=$WINEPREFIX/dosdevices/com9
socat PTY,raw,echo=0,link="$link" EXEC:cat,pty,raw,echo=0 &
echo_pid=$!
trap 'kill $echo_pid 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -e "$link" ] && break; sleep 0.05; done
[ -e "$link" ] || { echo "serial-check: socat made no pty" >&2; exit 1; }
TOLVO_TEST_COM=COM9 wine "$test"
