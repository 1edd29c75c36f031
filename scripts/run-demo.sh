#!/usr/bin/env bash
# Builds the launcher and starts it in a scratch copy of the demo game directory,
# so the demo's own files are never deleted. Without a display it runs on a
# virtual one and leaves a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
scratch=$(mktemp -d "${TMPDIR:-/tmp}/launcher-demo-XXXXXX")
cp -a demo/. "$scratch/"
rm -f "$scratch/README.md"
cp build/~OXRProgMan "$scratch/"
echo "Demo game directory: $scratch"
cd "$scratch"
if [ -n "${DISPLAY:-}" ]; then
  exec ./~OXRProgMan
fi
echo "No display: running on a virtual one for 10 seconds; screenshot in $scratch.png"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch.display" >/dev/null 2>&1 & xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 100); do [ -s "$scratch.display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -n1 "$scratch.display")
./~OXRProgMan & launcher=$!
sleep 3
import -window root "$scratch.png" || true
sleep 7
kill $launcher 2>/dev/null || true
wait $launcher 2>/dev/null || true
