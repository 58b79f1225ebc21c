#!/usr/bin/env bash
# Installs every Debian package the kit builds, tests and demos with.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qtbase5-dev libqt5serialport5-dev qttools5-dev-tools qttools5-dev
  libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libosmesa6-dev libgl-dev
  libtinyobjloader-dev libstb-dev
  clang libclang-rt-14-dev clang-format
  libqt5charts5-dev libpcap-dev tshark
  socat xvfb x11-apps x11-utils xdotool imagemagick fonts-wqy-microhei iproute2
  # Windows cross build and Wine to run it (Wine's BCrypt ciphers need GnuTLS)
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 libgnutls30 nsis
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# A mirror or the name service fails now and then: the index and the install are tried again.
for try in 1 2 3; do
  $SUDO apt-get update -qq || true
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null && exit 0
  [ "$try" -lt 3 ] && sleep $((try * 10))
done
exit 1
