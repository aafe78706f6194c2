#!/usr/bin/env bash
# Makes the desktop icons in packaging/icons/ from the program's own art: the lanes of the
# title picture with a note over them, in a rounded square (ImageMagick, installed when missing).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/../scripts/install-deps.sh" --only imagemagick
root="$here/.."
data="$root/data"
out="$root/packaging/icons"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

convert "$data/resource/graphic/1000/title_l1.png" -crop 500x500+710+580 +repage -resize 256x256 "$work/lanes.png"
convert "$data/_graphic/a_note_1_normal.png" -crop 64x64+4+4 +repage -resize 120x120 "$work/note.png"
convert "$work/lanes.png" "$work/note.png" -gravity center -composite \
  \( -size 256x256 xc:none -fill white -draw "roundrectangle 6,6,249,249,44,44" \) -compose DstIn -composite \
  "$work/icon.png"
for size in 16 32 48 64 128 256; do
  mkdir -p "$out/${size}x${size}"
  # -strip: no time stamps, so that the same art gives the same files.
  convert "$work/icon.png" -resize "${size}x${size}" -strip "$out/${size}x${size}/org.orvanta.sorvik.png"
done
