#!/bin/sh
# Whole-process CPU time (user + system, hyperfine's mean) of bmp2cbm on the
# pictures of bench/pictures, and of cbm2bmp on the CBM files it writes, for
# each build given, one after the other on each file.
#
#   bench/whole_process.sh BUILD_DIR...
#
# Each BUILD_DIR holds bmp2cbm and cbm2bmp (a Release build's top folder).
# Prints one Markdown table: a row per file, a column per build, in ms.
set -eu
command -v hyperfine >/dev/null 2>&1 || { echo "hyperfine is not installed (apt-get install hyperfine)" >&2; exit 1; }
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpu_ms() {  # cpu_ms JSON: the mean user + system time of the one command, in ms
  python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"][0]; print("%.2f" % (1000*(r["user"]+r["system"])))' "$1"
}
printf '| file |'
for build in "$@"; do printf ' %s |' "$(basename "$build")"; done
printf '\n|---|'
for build in "$@"; do printf -- '---|'; done
printf '\n'
for picture in "$repo"/bench/pictures/*.bmp "$repo"/bench/pictures/*.png "$repo"/bench/pictures/*.gif; do
  name=$(basename "$picture")
  cp "$picture" "$work/$name"
  for program in bmp2cbm cbm2bmp; do
    printf '| %s %s |' "$program" "$name"
    for build in "$@"; do
      if [ "$program" = bmp2cbm ]; then
        command="$build/bmp2cbm $work/$name"
      else
        "$build/bmp2cbm" "$work/$name" >/dev/null 2>&1 || true
        [ -e "$work/${name%.*}.cbm" ] || { printf ' - |'; continue; }
        command="$build/cbm2bmp $work/${name%.*}.cbm $work/view.bmp"
      fi
      hyperfine --shell=none --warmup 5 --runs 100 -i --export-json "$work/run.json" "$command" >/dev/null 2>&1
      printf ' %s |' "$(cpu_ms "$work/run.json")"
    done
    printf '\n'
  done
done
