#!/usr/bin/env bash
# Remakes the GIF files of this directory from their source pictures.
#
# Needs Debian's imagemagick, gifsicle and python3-pil. The pictures and the
# Pillow files come from make_pictures.py, run with Debian's python3 so that
# its Pillow is used; ImageMagick is called as /usr/bin/convert for the same
# reason. gifsicle rewrites Pillow's files (it reads only GIF). Then reads
# every file back with Pillow against its source picture (the name up to
# the first "_"), and prints the table of the first image's layout for the
# README.
#
# Files: <source>_<writer>[_<variant>].gif, for the pictures
#   c12        21x9,  12 colours     c200  37x11, 200 colours
#   c16        24x20, 16 colours     other 21x9,  7 colours (second images only)
#   c12screen  30x14: c12 at 5,3 on entry 5 of its table, (26, 74, 91)
set -euo pipefail
cd "$(dirname "$0")"

convert=/usr/bin/convert
python=/usr/bin/python3
background='#1a4a5b'  # entry 5 of c12's table

rm -f ./*.gif ./*.ppm
"$python" make_pictures.py

# ImageMagick: plain files, rows interlaced, the picture placed on a larger
# screen (-page; the background index names -background's entry), and two
# images, the second with a local table of its own colours.
"$convert" c12.ppm c12_im.gif
"$convert" c200.ppm c200_im.gif
"$convert" c16.ppm -interlace GIF c16_im_interlaced.gif
"$convert" c12.ppm -background "$background" -page 30x14+5+3 c12screen_im_page.gif
"$convert" c12.ppm other.ppm c12_im_frames.gif

# gifsicle: Pillow's files interlaced, placed on a larger screen with the
# background colour set, and two files merged into one of three images.
gifsicle --interlace c12_pil.gif >c12_gifsicle_interlaced.gif
gifsicle --interlace c200_pil.gif >c200_gifsicle_interlaced.gif
gifsicle --logical-screen 30x14 --position 5,3 --background "$background" c12_pil.gif \
  >c12screen_gifsicle_position.gif
gifsicle --merge c12_pil.gif c12_pil_frames.gif >c12_gifsicle_merged.gif

"$python" make_pictures.py check

echo "| File | Bytes | Screen | Images | First image | Interlaced | Table in force | Background |"
echo "|---|---|---|---|---|---|---|---|"
for file in *.gif; do
  info=$(gifsicle --info "$file")
  screen=$(sed -n 's/^ *logical screen \([0-9x]*\).*/\1/p' <<<"$info")
  images=$(sed -n 's/^\* [^ ]* \([0-9]*\) images*$/\1/p' <<<"$info")
  first=$(grep -m 1 '+ image #0' <<<"$info")
  size=$(sed -n 's/.*#0 \([0-9x]*\).*/\1/p' <<<"$first")
  at=$(sed -n 's/.* at \([0-9,]*\).*/ at \1/p' <<<"$first")
  interlaced=no
  grep -q interlaced <<<"$first" && interlaced=yes
  # The line behind the first image's, when it names a local table.
  local_table=$(awk '/\+ image #0/ { getline; print; exit }' <<<"$info" | sed -n 's/.*local color table \[\([0-9]*\)\].*/\1/p')
  global_table=$(sed -n 's/^ *global color table \[\([0-9]*\)\].*/\1/p' <<<"$info")
  if [ -n "$local_table" ]; then
    table="local, $local_table (global $global_table)"
  else
    table="global, $global_table"
  fi
  background=$(sed -n 's/^ *background \([0-9]*\).*/\1/p' <<<"$info")
  echo "| $file | $(stat -c %s "$file") | $screen | $images | $size$at | $interlaced | $table | $background |"
done
