#!/usr/bin/env bash
# Builds the launcher and runs every test: the unit tests on the headless
# backend, the end-to-end tests on a real X server, once on the program of
# every day and once on the portable one (checked first for what it asks of the
# system), and the Windows program's end-to-end tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd build && ctest --output-on-failure -j "$(nproc)")
bash scripts/build-portable.sh build-portable
# The check itself: the program of every day, which needs SDL's shared libraries, fails it.
if bash scripts/check-portable.sh "build/~OXRProgMan" >/dev/null 2>&1; then
  echo "check-portable.sh passed a program that needs shared SDL libraries" >&2
  exit 1
fi
(cd build-portable && ctest --output-on-failure -j "$(nproc)" -L e2e)
bash scripts/test-windows.sh
