#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (apt), builds and starts the game. Extra arguments go to
# the game (for example --dev, or --headless --scene MainMenu --frames 600).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh default
game=build/default/app/groundbreaker/groundbreaker
headless=0
for arg in "$@"; do [ "$arg" = "--headless" ] && headless=1; done
if [ $headless -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. Run the game in a virtual display with:"
  echo "  xvfb-run -a -s '-screen 0 1280x720x24' $game --screenshot shot.png --frames 120"
  echo "or without any window:"
  echo "  $game --headless --frames 600"
  exit 1
fi
exec "$game" "$@"
