#!/usr/bin/env bash
# Remakes the animated GIF fixtures of this directory and what Pillow shows
# of each of their frames.
#
# Needs Debian's gifsicle and python3-pil. make_frames.py writes each frame
# as a one-image GIF with Pillow (its table, its transparent index); gifsicle
# joins them on a logical screen, each at its position with its disposal
# method (a frame with another table than the first keeps it as a local
# table); then Pillow reads every frame back, composed, into NAME.ppm (RGB)
# and NAME.pgm (alpha), the frames stacked top to bottom.
set -euo pipefail
cd "$(dirname "$0")"

python=/usr/bin/python3

rm -rf frames ./*.gif ./*.ppm ./*.pgm
"$python" make_frames.py images | while read -r name arguments; do
  # shellcheck disable=SC2086
  gifsicle --no-warnings $arguments >"$name.gif"
done
rm -rf frames
"$python" make_frames.py shown
ls -l ./*.gif ./*.ppm ./*.pgm
