#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (apt), builds and runs the whole test suite: the default
# build, the sanitiser build (address and undefined behaviour) with the suite again, the fuzz
# targets, and last the format check.
#   tools/test.sh
#   GB_ASAN=0 tools/test.sh     # without the sanitiser build (a quicker local run)
set -euo pipefail
cd "$(dirname "$0")/.."
# A clean build spends a third less compiling with the common headers precompiled.
export GB_CMAKE_ARGS="${GB_CMAKE_ARGS--DGB_PCH=ON}"
tools/install-deps.sh
tools/build.sh default
ctest --preset default
if [ "${GB_ASAN:-1}" != 0 ]; then
  tools/build.sh asan
  ctest --preset asan -j "${GB_JOBS:-4}"
fi
if [ -x fuzz/run.sh ]; then fuzz/run.sh; fi
tools/format-check.sh
