#!/usr/bin/env bash
# Configures and builds into the given directory (default: build), passing any
# further arguments to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
# Warnings stop our own builds; a plain cmake build only shows them.
cmake -S . -B "$dir" -G Ninja -DLAUNCHER_WARNINGS_AS_ERRORS=ON "$@" >/dev/null
ninja -C "$dir"
