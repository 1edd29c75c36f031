#!/usr/bin/env bash
# Cross-builds the Windows program (build-windows/~OXRProgMan.exe) with
# mingw-w64 and runs its end-to-end tests under Wine. The Linux program (in
# build/) takes part too, in the test of it starting Windows programs through wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine wine64 fonts-wine
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
bash scripts/build.sh build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.toolchain.cmake \
  -DCMAKE_BUILD_TYPE=Release "-DLAUNCHER_LINUX_PROGRAM=$PWD/build/~OXRProgMan"
ctest --test-dir build-windows --output-on-failure
