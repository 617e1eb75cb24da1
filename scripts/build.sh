#!/usr/bin/env bash
# Configures and builds into build/ (or $PLINK_BUILD_DIR). Extra arguments go to CMake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PLINK_BUILD_DIR:-$root/build}
jobs=${PLINK_JOBS:-$(nproc)}
if [ ! -f "$build/CMakeCache.txt" ] || [ $# -gt 0 ]; then
  cmake -S "$root" -B "$build" -G Ninja "$@"
fi
cmake --build "$build" -j "$jobs"
