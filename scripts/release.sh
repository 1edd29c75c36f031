#!/usr/bin/env bash
# Builds the two files players get, each the whole program, in Release and
# without symbols, into dist/ with their SHA256SUMS, and prints their sizes:
#   dist/~OXRProgMan       the Linux program (portable: static archives, only
#                          the C library and X11 client libraries from the system)
#   dist/~OXRProgMan.exe   the Windows program
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh g++-mingw-w64-x86-64-posix
bash scripts/build-portable.sh build-release-linux >/dev/null
bash scripts/build.sh build-release-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.toolchain.cmake \
  -DCMAKE_BUILD_TYPE=Release >/dev/null

rm -rf dist
mkdir dist
cp "build-release-linux/~OXRProgMan" "build-release-windows/~OXRProgMan.exe" dist/
for file in dist/*; do
  if nm "$file" >/dev/null 2>&1 && [ -n "$(nm "$file" 2>/dev/null)" ]; then
    echo "$file still has symbols" >&2
    exit 1
  fi
done
(cd dist && sha256sum -- '~OXRProgMan' '~OXRProgMan.exe' >SHA256SUMS)
bash scripts/check-portable.sh "dist/~OXRProgMan"
(cd dist && stat -c '%s bytes  %n' -- '~OXRProgMan' '~OXRProgMan.exe')
