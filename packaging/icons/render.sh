#!/usr/bin/env bash
# Renders the menu and window icon's PNG sizes from its drawing (needs rsvg-convert from
# librsvg2-bin). Run after changing hicolor/scalable/apps/piecework.svg and commit the PNGs.
set -euo pipefail
cd "$(dirname "$0")/hicolor"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" scalable/apps/piecework.svg -o "${size}x${size}/apps/piecework.png"
done
