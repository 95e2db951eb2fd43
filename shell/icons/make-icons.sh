#!/usr/bin/env bash
# Draws the program's icon, the "qx" mark in the accent colour on the dark ground,
# and writes the three packaging forms. Run by hand when the mark changes.
set -euo pipefail
cd "$(dirname "$0")"
fonts=/usr/share/fonts/truetype/dejavu
convert -size 256x256 xc:none \
  -fill '#111817' -draw 'roundrectangle 8,8 247,247 48,48' \
  -fill '#d5bc89' -font "$fonts/DejaVuSerif.ttf" -pointsize 150 -annotate +34+178 'q' \
  -font "$fonts/DejaVuSerif-Italic.ttf" -annotate +122+178 'x' \
  -define png:color-type=6 -depth 8 PNG32:icon.png
convert icon.png -define icon:auto-resize=256,128,64,48,32,16 icon.ico
# icns: the magic, the total length, then one PNG entry ("ic08": 256 x 256).
png_size=$(stat -c %s icon.png)
{
  printf 'icns'; printf '%08x' $((16 + png_size)) | xxd -r -p
  printf 'ic08'; printf '%08x' $((8 + png_size)) | xxd -r -p
  cat icon.png
} > icon.icns
