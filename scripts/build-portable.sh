#!/usr/bin/env bash
# Builds the portable Linux program, one file linked from static archives, in
# Release into the given directory (default: build-portable) with the test
# program its end-to-end tests need, and checks what it asks of the system.
# Further arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-portable}
shift || true
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLAUNCHER_PORTABLE=ON -DLAUNCHER_WARNINGS_AS_ERRORS=ON "$@" >/dev/null
ninja -C "$dir" launcher recording_program
bash scripts/check-portable.sh "$dir/~OXRProgMan"
