#!/usr/bin/env bash
# Installs the Debian 12 packages the game, its tests and its tools need, if any are missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git clang clang-format libclang-rt-14-dev
  libsdl2-dev libepoxy-dev libgl-dev libgl1-mesa-dri libopenal-dev libbullet-dev
  libcurl4-openssl-dev libssl-dev nlohmann-json3-dev libcli11-dev libcpp-httplib-dev libsqlite3-dev
  libstb-dev libimgui-dev fonts-dejavu-core
  libwebkit2gtk-4.1-dev libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth chromium
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
