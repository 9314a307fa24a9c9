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
#   e555  23x9,  30 colours that 5-bit fields hold exactly
#   e565  23x9,  30 colours that 5-bit red and blue, 6-bit green fields hold exactly
#   e444  19x7,  14 colours that 4-bit fields hold exactly
#
# Combinations that are not made:
# - ppmtobmp: 1 bit holds 2 colours and 4 bits 16, so c12 has no 1-bit file and
#   c200 no 1- or 4-bit file (ppmtobmp refuses them).
# - ImageMagick BMP2 (the 12-byte header) has no compression field: with
#   -compress RLE it writes an uncompressed 8-bit file, which for c200 is the
#   same bytes as without, so c200_im_bmp2_rle is not made.
# - Pillow writes mode 1 and L only for bw and grey, whose colours those modes
#   hold; mode P is written for c2, c12 and c200, modes RGB and RGBA for c12
#   and c200. Pillow writes no 16-bit BMP.
# - 16-bit files come from ImageMagick only, for the e pictures only: their
#   colours survive the 5, 6 or 4-bit fields whether a writer rounds or
#   truncates. No tool here writes 16 bits without bit fields. ImageMagick's
#   BMP3 with bmp:subtype=RGB565 writes compression 3 without the masks
#   (pixels at byte 54, where the masks belong): a file every reader must
#   refuse, so it is not kept.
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

# True colour. ImageMagick: BMP3 (40-byte header) and BMP2 (12) write 24
# bits with -type TrueColor, BMP (124) too; with an alpha channel, BMP3 with
# bmp3:alpha writes 32 bits uncompressed, BMP 32-bit bit fields. bmp:subtype
# picks the 16-bit bit-field layouts of BMP (RGB555 and RGB565; ARGB1555 and
# ARGB4444 need an alpha channel). netpbm: ppmtobmp -bpp=24.
for picture in c12 c200; do
  "$convert" "$picture.ppm" -type TrueColor "BMP3:${picture}_im_bmp3_24.bmp"
  "$convert" "$picture.ppm" -type TrueColor "BMP2:${picture}_im_bmp2_24.bmp"
  "$convert" "$picture.ppm" -type TrueColor "BMP:${picture}_im_bmp_24.bmp"
  "$convert" "$picture.ppm" -alpha on -define bmp3:alpha=true "BMP3:${picture}_im_bmp3_32.bmp"
  "$convert" "$picture.ppm" -alpha on -type TrueColorAlpha "BMP:${picture}_im_bmp_32bf.bmp"
  ppmtobmp -windows -bpp=24 "$picture.ppm" >"${picture}_ppmtobmp_win_24bit.bmp" 2>/dev/null
  ppmtobmp -os2 -bpp=24 "$picture.ppm" >"${picture}_ppmtobmp_os2_24bit.bmp" 2>/dev/null
done
"$convert" e555.ppm -define bmp:subtype=RGB555 BMP:e555_im_bmp_555.bmp
"$convert" e555.ppm -alpha on -define bmp:subtype=ARGB1555 BMP:e555_im_bmp_1555.bmp
"$convert" e565.ppm -define bmp:subtype=RGB565 BMP:e565_im_bmp_565.bmp
"$convert" e444.ppm -alpha on -define bmp:subtype=ARGB4444 BMP:e444_im_bmp_4444.bmp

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
  masks=0
  case $compression in
    0) compression="none" ;;
    1) compression="RLE8" ;;
    2) compression="RLE4" ;;
    3) compression="bit fields"
       if [ "$header" -eq 40 ]; then masks=12; fi ;;
  esac
  entries=$(((offset - 14 - header - masks) / entry))
  echo "| $file | $(stat -c %s "$file") | $header | $bits | $compression | $entries |"
done
