#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: scripts/deps.sh [build|test]   (test adds the sanitizer, fuzzing and Xvfb tools)
set -euo pipefail
mode=${1:-build}
pkgs=(cmake g++ make pkg-config libpixman-1-dev libpng-dev libdeflate-dev libjpeg-dev libpugixml-dev nlohmann-json3-dev
      libsdl2-dev libsdl2-mixer-dev libcairo2-dev libfontconfig-dev fonts-dejavu-core)
if [ "$mode" = test ]; then
    pkgs+=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xdotool x11-apps)
fi
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
