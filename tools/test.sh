#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (apt), builds and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh default
ctest --preset default
if [ -x fuzz/run.sh ]; then fuzz/run.sh; fi
