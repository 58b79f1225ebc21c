#!/usr/bin/env bash
# Sets up, builds and starts the console (off-screen when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
[ -z "${DISPLAY:-}" ] && export QT_QPA_PLATFORM=offscreen
cd build/bin
exec ./TolvoConsole "$@"
