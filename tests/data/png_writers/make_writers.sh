#!/usr/bin/env bash
# Remakes the PNG files of this directory from their source pictures.
#
# Needs Debian's imagemagick, netpbm and python3-pil. The source pictures
# and the Pillow files come from make_pictures.py, run with Debian's python3
# so that its Pillow is used; ImageMagick is called as /usr/bin/convert for
# the same reason. Then reads every file back with Pillow against its source
# picture (writing the stored indices of the palette files to indices/), and
# prints the table of IHDR fields for the README.
#
# Files: <picture>_<writer>[_i]_<kind>.png; _i marks an interlaced file.
# Kinds and the picture each is written from:
#   g1 g2 (2 greys)  g2 g4 (4)  g4 g16 (16)  g8 g60 (60)  g16 g40w (40, 16-bit)
#   rgb8 c200 (200 colours)  rgb16 c40w (40, 16-bit)
#   p1 c2  p2 c4  p4 c12  p8 c200
#   ga8 g60, ga16 g40w, rgba8 c200, rgba16 c40w, with the alpha mask
#   alpha_<picture>.pgm (every fourth pixel fully transparent)
#
# Pillow writes no interlaced PNG, no 2 or 4-bit grey and no 16-bit colour
# or alpha; ImageMagick and netpbm's pnmtopng write every kind, interlaced
# or not. pnmtopng picks the depth itself: the smallest that holds the
# greys of a PGM, a palette for a PPM of up to 256 colours unless -force.
# ImageMagick writes a 1 or 2-bit palette only as PNG8: with
# png:bit-depth.
set -euo pipefail
cd "$(dirname "$0")"

convert=/usr/bin/convert
python=/usr/bin/python3

rm -rf ./*.png ./*.ppm ./*.pgm indices
"$python" make_pictures.py

source_of() {
  if [ -f "$1.ppm" ]; then echo "$1.ppm"; else echo "$1.pgm"; fi
}

# kind picture colour-type bit-depth
kinds=(
  "g1 g2 0 1" "g2 g4 0 2" "g4 g16 0 4" "g8 g60 0 8" "g16 g40w 0 16"
  "rgb8 c200 2 8" "rgb16 c40w 2 16"
  "p1 c2 3 1" "p2 c4 3 2" "p4 c12 3 4" "p8 c200 3 8"
  "ga8 g60 4 8" "ga16 g40w 4 16" "rgba8 c200 6 8" "rgba16 c40w 6 16"
)

for entry in "${kinds[@]}"; do
  read -r kind picture type depth <<<"$entry"
  source=$(source_of "$picture")
  for interlace in "" "_i"; do
    im_interlace=()
    pnm_interlace=()
    if [ -n "$interlace" ]; then
      im_interlace=(-interlace PNG)
      pnm_interlace=(-interlace)
    fi
    im_out="${picture}_im${interlace}_${kind}.png"
    pnm_out="${picture}_pnmtopng${interlace}_${kind}.png"
    case $type in
      0 | 2)
        "$convert" "$source" "${im_interlace[@]}" -define png:color-type="$type" -define png:bit-depth="$depth" "$im_out"
        force=()
        [ "$type" = 2 ] && force=(-force)
        pnmtopng "${force[@]}" "${pnm_interlace[@]}" "$source" >"$pnm_out" 2>/dev/null
        ;;
      3)
        "$convert" "$source" "${im_interlace[@]}" -type Palette -define png:bit-depth="$depth" "PNG8:$im_out"
        pnmtopng "${pnm_interlace[@]}" "$source" >"$pnm_out" 2>/dev/null
        ;;
      4 | 6)
        "$convert" "$source" "alpha_$picture.pgm" -alpha off -compose CopyOpacity -composite \
          "${im_interlace[@]}" -define png:color-type="$type" -define png:bit-depth="$depth" "$im_out"
        pnmtopng -force -alpha="alpha_$picture.pgm" "${pnm_interlace[@]}" "$source" >"$pnm_out" 2>/dev/null
        ;;
    esac
  done
done

"$python" make_pictures.py check

# Big-endian unsigned field of a file: field FILE OFFSET SIZE
field() {
  od -An -tu1 -j"$2" -N"$3" "$1" | awk '{ v = 0; for (i = 1; i <= NF; i++) v = v * 256 + $i; print v }'
}

echo "| File | Bytes | Width | Height | Colour type | Bit depth | Interlaced |"
echo "|---|---|---|---|---|---|---|"
for file in *.png; do
  interlaced=no
  [ "$(field "$file" 28 1)" = 1 ] && interlaced=yes
  echo "| $file | $(stat -c %s "$file") | $(field "$file" 16 4) | $(field "$file" 20 4) |" \
       "$(field "$file" 25 1) | $(field "$file" 24 1) | $interlaced |"
done
