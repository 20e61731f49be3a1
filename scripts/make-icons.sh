#!/usr/bin/env bash
# Renders the program's icon, resources/icons/pelmora.svg, into the PNG sizes the desktop's
# icon theme asks for. The PNGs are committed, so a build needs no SVG renderer; run this
# after changing the drawing and commit the result.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages librsvg2-bin
for size in 16 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --output "resources/icons/pelmora-$size.png" resources/icons/pelmora.svg
done
