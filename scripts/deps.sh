#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12, when missing;
# with --bench, also the benchmarks' peers (scripts/bench_round.sh asks so).
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config clang lld
  qt6-base-dev qt6-qpa-plugins libgl-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libjpeg62-turbo-dev libopencv-dev libtiff-dev libssl-dev
  fonts-liberation xdg-utils
  socat xvfb xauth x11-utils poppler-utils imagemagick xdotool
  python3-ezdxf python3-shapely
  libxlsxwriter-dev python3-openpyxl
)
if [ "${1:-}" = "--bench" ]; then
  packages+=(libzxing-dev libdmtx-dev python3-scipy)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
