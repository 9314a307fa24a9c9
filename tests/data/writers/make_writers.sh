#!/usr/bin/env bash
# Remakes the BMP files of this directory from their source pictures.
#
# Needs Debian's imagemagick, netpbm and python3-pil. The pictures and the
# Pillow files come from make_pictures.py, run with Debian's python3 so that
# its Pillow is used; ImageMagick is called as /usr/bin/convert for the same
# reason. Then reads every file back with Pillow against its source picture,
# and prints the table of header fields for the README.
#
# Files: <picture>_<writer>_<variant>.bmp, for the pictures
#   c2    13x7,  2 colours     c12   21x9, 12 colours    c200  37x11, 200 colours
#   bw    13x7,  black and white (Pillow mode 1 only)
#   grey  21x9,  12 greys        (Pillow mode L only)
#
# Combinations that are not made:
# - ppmtobmp: 1 bit holds 2 colours and 4 bits 16, so c12 has no 1-bit file and
#   c200 no 1- or 4-bit file (ppmtobmp refuses them).
# - ImageMagick BMP2 (the 12-byte header) has no compression field: with
#   -compress RLE it writes an uncompressed 8-bit file, which for c200 is the
#   same bytes as without, so c200_im_bmp2_rle is not made.
# - Pillow writes mode 1 and L only for bw and grey, whose colours those modes
#   hold; mode P is written for c2, c12 and c200.
#
# ImageMagick notes: BMP3 and BMP with -compress RLE write 8-bit RLE8 files even
# for the 1- and 4-bit pictures; without any -compress they write RLE8 for an
# 8-bit picture too, so the uncompressed files are made with -compress None.
set -euo pipefail
cd "$(dirname "$0")"

convert=/usr/bin/convert
python=/usr/bin/python3

rm -f ./*.bmp ./*.ppm
"$python" make_pictures.py

for picture in c2 c12 c200; do
  for format in bmp2 bmp3 bmp; do
    prefix=${format^^}
    "$convert" "$picture.ppm" -type Palette -compress None "$prefix:${picture}_im_$format.bmp"
    if [ "$picture" = c200 ] && [ "$format" = bmp2 ]; then
      continue
    fi
    "$convert" "$picture.ppm" -type Palette -compress RLE "$prefix:${picture}_im_${format}_rle.bmp"
  done
done

declare -A depths=([c2]="1 4 8" [c12]="4 8" [c200]="8")
for picture in c2 c12 c200; do
  for depth in ${depths[$picture]}; do
    ppmtobmp -windows -bpp="$depth" "$picture.ppm" >"${picture}_ppmtobmp_win_${depth}bit.bmp" 2>/dev/null
    ppmtobmp -os2 -bpp="$depth" "$picture.ppm" >"${picture}_ppmtobmp_os2_${depth}bit.bmp" 2>/dev/null
  done
done

"$python" make_pictures.py check

# Little-endian unsigned field of a file: field FILE OFFSET SIZE
field() {
  od -An -tu"$3" -j"$2" -N"$3" "$1" | tr -d ' '
}

echo "| File | Bytes | Header | Bits | Compression | Table entries |"
echo "|---|---|---|---|---|---|"
for file in *.bmp; do
  offset=$(field "$file" 10 4)
  header=$(field "$file" 14 4)
  if [ "$header" -eq 12 ]; then
    bits=$(field "$file" 24 2)
    compression=0
    entry=3
  else
    bits=$(field "$file" 28 2)
    compression=$(field "$file" 30 4)
    entry=4
  fi
  case $compression in
    0) compression="none" ;;
    1) compression="RLE8" ;;
    2) compression="RLE4" ;;
  esac
  entries=$(((offset - 14 - header) / entry))
  echo "| $file | $(stat -c %s "$file") | $header | $bits | $compression | $entries |"
done
