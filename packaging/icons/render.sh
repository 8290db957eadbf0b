#!/usr/bin/env bash
# Draws the icon's PNG sizes from the SVG beside this script (needs rsvg-convert, librsvg2-bin).
# The PNGs are kept in the repository, so a build needs no drawing tool.
set -euo pipefail
cd "$(dirname "$0")"
svg=mobi.orvanta.kestrin.OrvantaPageEditor.svg
for size in 16 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$svg" -o "${size}.png"
done
