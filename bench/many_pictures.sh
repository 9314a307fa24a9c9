#!/bin/sh
# bench/many_pictures.sh BUILD_DIR [COUNT]: the cost of converting COUNT
# small pictures (default 2,000, copies of the writers' test pictures) in
# one tool-mode run with -j 8, against one process each through
# xargs -P 8, and with and without flushing each output to disk. Needs
# hyperfine (Debian: hyperfine); prints its table of each comparison.
set -eu
build=$(cd "$1" && pwd)
count=${2:-2000}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/one" "$work/each" "$work/out"
i=0
while [ "$i" -lt "$count" ]; do
  for picture in "$here"/tests/data/writers/*.bmp "$here"/tests/data/png_writers/*.png "$here"/tests/data/gif_writers/*.gif; do
    [ -f "$picture" ] || continue
    [ "$i" -lt "$count" ] || break
    extension=${picture##*.}
    cp "$picture" "$work/one/p$i.$extension"
    cp "$picture" "$work/each/p$i.$extension"
    i=$((i + 1))
  done
done
cd "$work"
ls each/* >each.txt
bmp2cbm=$build/bmp2cbm
hyperfine --warmup 1 --runs 5 --export-markdown one_vs_each.md \
  "$bmp2cbm -q -j 8 -d out -- one/*" \
  "xargs -P 8 -n 1 $bmp2cbm <each.txt >/dev/null"
hyperfine --warmup 1 --runs 5 --export-markdown sync.md \
  "$bmp2cbm -q -j 8 -d out -- one/*" \
  "$bmp2cbm -q -j 8 --no-sync -d out -- one/*"
cat one_vs_each.md sync.md
