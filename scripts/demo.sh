#!/usr/bin/env bash
# Sets up, builds and runs the closed flight loop: the FCS emulator on a
# pseudo-terminal, the console's flight link and simhost with VK_Flight.
# Prints the link rates and the aircraft's altitude and attitude once a second;
# stops on Ctrl-C, or after --duration S seconds.
#   bash scripts/demo.sh [--duration S] [--altitude M | --pulse US]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
export QT_LOGGING_RULES="${QT_LOGGING_RULES:-tolvo.*.debug=false}"
cd build/bin
exec ./tolvo_flight_demo "$@"
