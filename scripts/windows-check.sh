#!/usr/bin/env bash
# The Windows build, checked: cross-builds the console (against a Windows Qt
# built from Debian's sources), the plug-ins, simhost and the installer with
# MinGW-w64 (build-win/), checks what each plug-in DLL exports and imports,
# then under Wine runs the Windows runtime tests and the Windows simhost with
# the Windows VK_Flight and VK_Target against Linux UDP peers (build-wine/).
set -euo pipefail
cd "$(dirname "$0")/.."

# The packages and the Windows Qt (built once per machine by
# scripts/windows-qt.sh from Debian's sources, for the console, its folder for
# a PC and its installer) come first: they need the network.
if [ -z "${TOLVO_QT_WIN:-}" ]; then
  bash scripts/deps.sh
  start=$SECONDS
  TOLVO_QT_WIN=$(bash scripts/windows-qt.sh)
  export TOLVO_QT_WIN
  echo "windows-check: Windows Qt ready in $((SECONDS - start)) s"
fi

# A private network namespace where one can be made, so the plug-ins' fixed
# ports never meet another run's. Wine's server, which owns the sockets, is
# started inside it (the Wine prefix below is new).
if [ -z "${TOLVO_NETNS:-}" ] && unshare -n true 2>/dev/null; then
  exec unshare -n env TOLVO_NETNS=1 bash -c 'ip link set lo up && exec bash "$0"' "$PWD/scripts/windows-check.sh"
fi

JOBS=$(nproc)
WIN=build-win
PEERS=build-wine
LAUNCHER=()
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

QT_WIN=$TOLVO_QT_WIN
start=$SECONDS
# The target's X-Plane objects are made by the native build's converter.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$JOBS" --target tolvo_target_objects
cmake -S . -B "$WIN" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVO_WINDOWS_CONSOLE=ON -DCMAKE_PREFIX_PATH="$QT_WIN" \
  -DTOLVO_HOST_TARGET_OBJECTS="$PWD/build/bin/tolvo_target_objects" "${LAUNCHER[@]}" >/dev/null
cmake --build "$WIN" -j"$JOBS"
echo "windows-check: Windows build (console, plug-ins, simhost, installer) in $((SECONDS - start)) s"
ls -l "$WIN"/deploy/TolvoConsole-*-setup.exe

# Every plug-in DLL exports exactly the five entry points and imports nothing
# but system DLLs: the C++ runtime and the thread library are linked in, and the
# simulator's SDK library is found at run time.
SYSTEM_DLLS='^(KERNEL32|msvcrt|WS2_32|USER32|bcrypt|OPENGL32|ADVAPI32)\.dll$'
ENTRY_POINTS='XPluginDisable XPluginEnable XPluginReceiveMessage XPluginStart XPluginStop'
plugins=$(cat "$WIN/windows-plugins.txt")
[ "$(wc -l <<<"$plugins")" -eq 3 ] || { echo "expected three Windows plug-ins, found:"; echo "$plugins"; exit 1; }
for dll in $plugins; do
  dump=$(x86_64-w64-mingw32-objdump -p "$dll")
  exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | tail -n +2 | sed -n 's/^.*\] //p' | sort | xargs)
  imports=$(sed -n 's/^.*DLL Name: //p' <<<"$dump" | xargs)
  echo "$dll"
  echo "  exports: $exports"
  echo "  imports: $imports"
  [ "$exports" = "$ENTRY_POINTS" ] || { echo "  wrong exports"; exit 1; }
  for d in $imports; do
    grep -Eq "$SYSTEM_DLLS" <<<"$d" || { echo "  imports $d, which is no system DLL"; exit 1; }
  done
done

# A fresh Wine prefix for this run, without the .NET and HTML engines' prompts.
WINEPREFIX=$(mktemp -d /tmp/tolvo-wine-XXXXXX)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
wineboot -i >/dev/null 2>&1

ctest --test-dir "$WIN" --output-on-failure -j"$JOBS"

cmake -S . -B "$PEERS" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVO_BUILD_BENCH=OFF \
  -DTOLVO_WINDOWS_BUILD="$PWD/$WIN" "${LAUNCHER[@]}" >/dev/null
cmake --build "$PEERS" -j"$JOBS" --target wine_plugins_test sdk_plain_names_test
ctest --test-dir "$PEERS" -L wine --output-on-failure
