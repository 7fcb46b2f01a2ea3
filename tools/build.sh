#!/usr/bin/env bash
# Configures and builds one preset (default: "default", release with debug info).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
jobs="${GB_JOBS:-$(nproc)}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
