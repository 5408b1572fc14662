#!/usr/bin/env bash
# Draws the preview's tool bar icons (24 x 24 PNG) into icons/ beside this
# script. Needs ImageMagick's convert; the drawn files are kept in the tree.
set -euo pipefail
cd "$(dirname "$0")/icons"
c() { convert -size 24x24 xc:none -strokewidth 1 "$@"; }
blue='#1f4fa8'
c -fill $blue -draw 'rectangle 4,4 6,19' -draw 'polygon 19,4 8,11.5 19,19' first.png
c -fill $blue -draw 'polygon 16,4 6,11.5 16,19' previous.png
c -fill $blue -draw 'polygon 8,4 18,11.5 8,19' next.png
c -fill $blue -draw 'polygon 5,4 16,11.5 5,19' -draw 'rectangle 17,4 19,19' last.png
lens=(-fill white -stroke black -draw 'circle 10,10 10,3' -strokewidth 3 -draw 'line 15,15 21,21')
c "${lens[@]}" -strokewidth 2 -draw 'line 6,10 14,10' -draw 'line 10,6 10,14' zoomin.png
c "${lens[@]}" -strokewidth 2 -draw 'line 6,10 14,10' zoomout.png
c -fill white -stroke black -draw 'rectangle 2,3 11,20' -draw 'rectangle 13,3 22,20' twopages.png
c -fill '#d0d0d0' -stroke black -draw 'rectangle 3,9 21,17' -fill white -draw 'rectangle 7,3 17,9' \
  -draw 'rectangle 7,14 17,21' print.png
c -stroke '#b01010' -strokewidth 3 -draw 'line 5,5 19,19' -draw 'line 19,5 5,19' exit.png
