#!/usr/bin/env bash
# Builds Qt 5 for 64-bit Windows from Debian's own Qt sources (the same version
# as the Linux Qt), cross-compiled with MinGW-w64 (posix threads): Core, Gui,
# Widgets, Network, SerialPort and the Windows platform plug-in. The result is
# kept in a per-machine cache folder keyed by the Qt version, the toolchain and
# the configure options, so only the first run on a machine builds it.
#   scripts/windows-qt.sh            build if needed; prints the prefix last
#   scripts/windows-qt.sh --prefix   only print the prefix (empty if not built)
# TOLVO_QT_WIN_CACHE overrides the cache folder, TOLVO_JOBS the build jobs.
set -euo pipefail

say() { echo "windows-qt: $*" >&2; }

MINGW=x86_64-w64-mingw32
QT_VERSION=$(dpkg-query -W -f='${Version}' qtbase5-dev 2>/dev/null || true)
[ -n "$QT_VERSION" ] || { say "qtbase5-dev is not installed (run scripts/deps.sh)"; exit 1; }
GCC_VERSION=$($MINGW-g++-posix -dumpfullversion)
CRT_VERSION=$(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)

CONFIGURE=(
  -xplatform win32-g++ -device-option CROSS_COMPILE=$MINGW-
  -release -shared -opensource -confirm-license
  -nomake examples -nomake tests
  # Debian's sources lack wintab.h, which tablet events need.
  -no-feature-tabletevent
  -no-opengl -no-vulkan -no-direct2d -no-dbus -no-icu -no-openssl -no-fontconfig
  -no-sql-sqlite -no-sql-odbc -no-feature-sql -no-feature-testlib -no-feature-printer
  -no-feature-concurrent -no-feature-xml
  -qt-zlib -qt-libpng -no-libjpeg -no-gif -qt-pcre -qt-harfbuzz -qt-freetype
)
KEY=$(printf '%s\n' "$QT_VERSION" "$GCC_VERSION" "$CRT_VERSION" "${CONFIGURE[@]}" |
  sha256sum | cut -c1-12)
CACHE=${TOLVO_QT_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tolvo}
PREFIX=$CACHE/qt5-win64-${QT_VERSION%%+*}-gcc$GCC_VERSION-$KEY
STAMP=$PREFIX/.tolvo-built

if [ "${1:-}" = "--prefix" ]; then
  [ -f "$STAMP" ] && echo "$PREFIX"
  exit 0
fi
if [ -f "$STAMP" ]; then
  say "cached: $PREFIX"
  echo "$PREFIX"
  exit 0
fi

JOBS=${TOLVO_JOBS:-$(nproc)}
START=$SECONDS
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# Debian's source packages: a deb-src twin of each deb822 source file without one.
have_src() {
  grep -qsE '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources ||
    grep -qsE '^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list
}
if ! have_src; then
  say "enabling Debian source packages"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && grep -q '^Types: deb$' "$f" || continue
    sed 's/^Types: deb$/Types: deb-src/' "$f" | $SUDO tee "/etc/apt/sources.list.d/tolvo-src-$(basename "$f")" >/dev/null
  done
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $SUDO tee /etc/apt/sources.list.d/tolvo-src.list >/dev/null
  fi
fi
# The source index, fetched again while a mirror or the name service fails now and then.
src_known() { apt-cache showsrc qtbase-opensource-src 2>/dev/null | grep -qx "Version: $QT_VERSION"; }
for try in 1 2 3 4 5; do
  src_known && break
  [ "$try" -gt 1 ] && sleep $((try * 10))
  $SUDO apt-get update -qq || true
done
src_known || { say "the package index has no source of qtbase $QT_VERSION"; exit 1; }
command -v dpkg-source >/dev/null || $SUDO apt-get install -y -qq --no-install-recommends dpkg-dev >/dev/null

WORK=$PREFIX.build
rm -rf "$WORK" "$PREFIX"
mkdir -p "$WORK"
cd "$WORK"
say "fetching the sources of qtbase $QT_VERSION"
for try in 1 2 3 4; do
  apt-get source -qq "qtbase-opensource-src=$QT_VERSION" >source.log 2>&1 && break
  [ "$try" -eq 4 ] && { cat source.log >&2; exit 1; }
  say "fetching again in $((try * 15)) s: $(grep -m1 '^E:' source.log || tail -n1 source.log)"
  rm -rf qtbase-opensource-src* && sleep $((try * 15))
done
QTBASE=$(ls -d "$WORK"/qtbase-opensource-src-*/)

# The mkspec names the compilers $CROSS_COMPILE-gcc/g++; these are the posix-thread ones.
mkdir -p "$WORK/bin"
for tool in gcc g++; do ln -sf "$(command -v $MINGW-$tool-posix)" "$WORK/bin/$MINGW-$tool"; done
export PATH=$WORK/bin:$PATH

say "configuring qtbase ($(( SECONDS - START )) s)"
mkdir -p qtbase-build
cd qtbase-build
"$QTBASE/configure" -prefix "$PREFIX" "${CONFIGURE[@]}" >configure.log 2>&1 || { tail -50 configure.log >&2; exit 1; }
say "building qtbase with $JOBS jobs ($(( SECONDS - START )) s)"
make -j"$JOBS" >build.log 2>&1 || { grep -m20 -B2 -A5 'error' build.log >&2 || tail -50 build.log >&2; exit 1; }
make install >install.log 2>&1 || { tail -30 install.log >&2; exit 1; }

cd "$CACHE"
rm -rf "$WORK"
printf 'qtbase %s\ngcc %s\nmingw-w64 %s\nbuilt in %d s with %d jobs\n' \
  "$QT_VERSION" "$GCC_VERSION" "$CRT_VERSION" $(( SECONDS - START )) "$JOBS" >"$STAMP"
say "built in $(( SECONDS - START )) s: $PREFIX"
echo "$PREFIX"
