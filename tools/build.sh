#!/usr/bin/env bash
# Configures and builds one preset (default: "default", release with debug info).
# GB_CMAKE_ARGS adds configure options, e.g. GB_CMAKE_ARGS=-DGB_PCH=ON (precompiled headers).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
jobs="${GB_JOBS:-$(nproc)}"
# shellcheck disable=SC2086
cmake --preset "$preset" ${GB_CMAKE_ARGS:-} >/dev/null
cmake --build --preset "$preset" -j "$jobs"
