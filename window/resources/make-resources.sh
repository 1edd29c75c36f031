#!/bin/bash
# Regenerates the launcher's built-in resources from nothing:
#   background.jpg  1280x1024 baseline JPEG (JFIF, 8-bit sRGB, 96 DPI), a night sky
#                   over a planet's horizon, drawn procedurally with ImageMagick
#   icon.ico        one 32x32 4-bit image in the standard 16-colour palette,
#                   written byte by byte by make-icon.py
# The output is deterministic: every random step uses a fixed seed and the JPEG
# carries no metadata beyond its JFIF header and density. The committed files
# were made with Debian 12's ImageMagick 6.9.11 and libjpeg-turbo; another
# version may round a few pixels differently.
#
# Needs: ImageMagick 6 (Debian package imagemagick) and Python 3.
# Usage: window/resources/make-resources.sh   (from anywhere)
# Set CONVERT=/path/to/convert to pick a particular ImageMagick.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${CONVERT:-}" ]; then
  if [ -x /usr/bin/convert ]; then CONVERT=/usr/bin/convert; else CONVERT=convert; fi
fi
PYTHON=${PYTHON:-python3}
# One thread, so that the seeded noise and plasma come out the same on every run.
export MAGICK_THREAD_LIMIT=1

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

W=1280
H=1024

# --- Sky: a dark gradient, deepest top-right, faintly violet towards the horizon.
"$CONVERT" -size ${W}x${H} xc:black \
  -sparse-color Bilinear "0,0 #05050e  ${W},0 #020309  0,${H} #1d1024  ${W},${H} #130b16" \
  "$tmp/sky.png"

# --- Nebula: two soft fractal cloud fields, violet and teal, kept to a diagonal
#     band across the sky (a faint galaxy arm) and broken up into patches.
"$CONVERT" -size ${W}x${H} xc:black -fill white \
  -draw "polygon -200,640 -200,900 1500,40 1500,-220" \
  -blur 0x150 "$tmp/band.png"
"$CONVERT" -seed 2024 -size 160x128 xc:gray50 +noise Random \
  -channel G -separate +channel -blur 0x3 -resize ${W}x${H}! -blur 0x12 \
  -auto-level -level 25%,100% "$tmp/patch.png"
"$CONVERT" "$tmp/band.png" "$tmp/patch.png" -compose Multiply -composite -auto-level "$tmp/bandmask.png"
for part in violet:1971:'#6a3478':0.60 teal:1972:'#1f5a5e':0.55; do
  IFS=: read -r name seed colour strength <<<"$part"
  "$CONVERT" -seed "$seed" -size 320x256 plasma:fractal -colorspace Gray \
    -blur 0x5 -resize ${W}x${H}! -blur 0x9 -auto-level -level 5%,100%,0.9 \
    "$tmp/bandmask.png" -compose Multiply -composite \
    \( -size ${W}x${H} xc:"$colour" \) -compose Multiply -composite \
    -evaluate Multiply "$strength" "$tmp/neb-$name.png"
done
"$CONVERT" "$tmp/neb-violet.png" "$tmp/neb-teal.png" -compose Screen -composite "$tmp/nebula.png"

# --- Stars: positions and brightnesses from a fixed-seed generator, drawn as
#     single points plus a few larger, softer ones.
"$PYTHON" - "$W" "$H" "$tmp/small.mvg" "$tmp/big.mvg" <<'PY'
import random, sys
w, h = int(sys.argv[1]), int(sys.argv[2])
rnd = random.Random(20240601)
tints = [(255, 255, 255), (255, 244, 226), (226, 236, 255), (255, 232, 214)]
with open(sys.argv[3], "w") as small:
    small.write("viewbox 0 0 %d %d\n" % (w, h))
    for _ in range(1900):
        x, y = int(rnd.random() * w), int(rnd.random() * h)
        level = 0.16 + 0.50 * rnd.random() ** 2.2
        r, g, b = tints[int(rnd.random() * len(tints))]
        small.write("fill rgb(%d,%d,%d) point %d,%d\n"
                    % (r * level, g * level, b * level, x, y))
with open(sys.argv[4], "w") as big:
    big.write("viewbox 0 0 %d %d\n" % (w, h))
    for _ in range(70):
        x, y = rnd.random() * w, rnd.random() * h
        level = 0.55 + 0.40 * rnd.random()
        radius = 0.9 + 0.7 * rnd.random()
        r, g, b = tints[int(rnd.random() * len(tints))]
        big.write("fill rgb(%d,%d,%d) circle %.2f,%.2f %.2f,%.2f\n"
                  % (r * level, g * level, b * level, x, y, x + radius, y))
PY
"$CONVERT" -size ${W}x${H} xc:black +antialias -draw "$(cat "$tmp/small.mvg")" "$tmp/small.png"
"$CONVERT" -size ${W}x${H} xc:black -draw "$(cat "$tmp/big.mvg")" -blur 0x0.7 "$tmp/big.png"
"$CONVERT" "$tmp/small.png" "$tmp/big.png" -compose Lighten -composite "$tmp/stars.png"

# --- Planet: a large dark world rising from the bottom-left corner, with a thin
#     lit limb and a soft atmospheric glow. Centre and radius in image pixels.
PX=300 PY=1560 PR=1010
"$CONVERT" -size ${W}x${H} xc:black -fill white \
  -draw "circle $PX,$PY $PX,$((PY - PR))" "$tmp/disc.png"
"$CONVERT" -size ${W}x${H} xc:black -fill white \
  -draw "circle $PX,$((PY + 5)) $PX,$((PY - PR + 5))" "$tmp/inner.png"
"$CONVERT" "$tmp/disc.png" "$tmp/inner.png" -compose Minus_Src -composite \
  -blur 0x1.2 "$tmp/rim.png"
"$CONVERT" "$tmp/disc.png" -blur 0x28 "$tmp/glowmask.png"
# Surface: dark, faintly banded, lit from above.
"$CONVERT" -seed 31337 -size 320x64 xc:gray50 +noise Random -channel G -separate +channel \
  -blur 0x2 -resize ${W}x${H}! -blur 0x6 -auto-level -level 0%,220% \
  "$tmp/bands.png"
"$CONVERT" -size ${W}x${H} gradient:'#22182c'-'#050308' "$tmp/surfgrad.png"
"$CONVERT" "$tmp/surfgrad.png" \( "$tmp/bands.png" -evaluate Multiply 0.35 -evaluate Add 65% \) \
  -compose Multiply -composite "$tmp/surface.png"

# Dawn: a warm glow where the sun is about to rise over the limb, which also
# brightens the limb near it.
SX=150 SY=$((PY - 999))
"$CONVERT" -size ${W}x${H} xc:black -fill white \
  -draw "ellipse $SX,$SY 420,70 0,360" -blur 0x60 \
  \( -size ${W}x${H} xc:'#7a4a3a' \) -compose Multiply -composite \
  -evaluate Multiply 0.75 "$tmp/dawn.png"
"$CONVERT" -size ${W}x${H} xc:black -fill white \
  -draw "ellipse $SX,$SY 520,260 0,360" -blur 0x140 \
  -evaluate Multiply 0.75 -evaluate Add 25% "$tmp/rimlight.png"
"$CONVERT" "$tmp/rim.png" "$tmp/rimlight.png" -compose Multiply -composite "$tmp/rim2.png"

# --- Assemble.
"$CONVERT" "$tmp/sky.png" \
  "$tmp/nebula.png" -compose Screen -composite \
  "$tmp/stars.png" -compose Screen -composite \
  \( -size ${W}x${H} xc:'#2e4650' "$tmp/glowmask.png" -compose Multiply -composite \
     -evaluate Multiply 0.9 \) -compose Screen -composite \
  "$tmp/dawn.png" -compose Screen -composite \
  "$tmp/surface.png" "$tmp/disc.png" -compose Over -composite \
  \( -size ${W}x${H} xc:'#c8d8dc' "$tmp/rim2.png" -compose Multiply -composite \
     -evaluate Multiply 0.8 \) -compose Screen -composite \
  "$tmp/scene.png"

"$CONVERT" "$tmp/scene.png" -strip \
  -colorspace sRGB -type TrueColor -depth 8 \
  -interlace None -sampling-factor 2x2,1x1,1x1 -quality 85 \
  -units PixelsPerInch -density 96 \
  "JPEG:$here/background.jpg"

# --- Icon.
"$PYTHON" "$here/make-icon.py" "$here/icon.ico"

echo "wrote $here/background.jpg and $here/icon.ico"
