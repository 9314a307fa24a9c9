#!/usr/bin/env bash
# Whole-process cost of bmp2cbm on the three benchmark pictures, against cp
# copying the same file and, where installed, ImageMagick's convert writing
# it as BMP again. Prints one Markdown table row per picture:
#   - median wall time (hyperfine, no shell between), the commands taking
#     turns in rounds of 5 runs each, so that a drifting machine slows all
#     three alike,
#   - instructions of the whole process (callgrind's total Ir, repeatable
#     on a noisy machine),
#   - peak resident memory (GNU time),
#   - the in-process pipeline time per pixel (pipeline_bench),
# and which of the performance targets each picture misses, if any.
#
# Usage: bench/compare.sh [--install] [--rounds N]
#   --install   install the missing Debian packages first (apt-get), ImageMagick too
#   --rounds N  hyperfine rounds of 5 runs per command (default 10, so 50 runs)
# BUILD_DIR (default build-bench) is the Release build it makes.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$(realpath -m "${BUILD_DIR:-$repo/build-bench}")"
rounds=10
install=false
while [ $# -gt 0 ]; do
  case "$1" in
    --install) install=true ;;
    --rounds) rounds="$2"; shift ;;
    *) echo "usage: $0 [--install] [--rounds N]" >&2; exit 2 ;;
  esac
  shift
done
runs_per_round=5
convert=/usr/bin/convert  # the ImageMagick one; another convert may come first on PATH

# What is missing, as Debian packages.
missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
[ -f /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
command -v hyperfine >/dev/null || missing+=(hyperfine)
command -v valgrind >/dev/null || missing+=(valgrind)
[ -x /usr/bin/time ] || missing+=(time)
command -v python3 >/dev/null || missing+=(python3)
if $install && ! [ -x "$convert" ]; then
  missing+=(imagemagick)
fi
if [ ${#missing[@]} -gt 0 ]; then
  if $install; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "missing: ${missing[*]} (Debian: apt-get install ${missing[*]}, or run with --install)" >&2
    exit 1
  fi
fi
have_convert=false
if [ -x "$convert" ] && "$convert" -version 2>/dev/null | grep -q ImageMagick; then
  have_convert=true
else
  echo "note: ImageMagick is not installed (Debian: imagemagick); its columns stay empty" >&2
fi

echo "building (Release) in $build_dir ..." >&2
cmake -S "$repo" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBMP2CBM_BUILD_BENCH=ON \
  -DBMP2CBM_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" -j4 --target bmp2cbm make_pictures pipeline_bench >/dev/null

work="$(mktemp -d "${TMPDIR:-/tmp}/bmp2cbm-compare-XXXXXX")"
trap 'rm -rf "$work"' EXIT
"$build_dir/bench/make_pictures" "$work"
cd "$work"  # the commands name their files relative to here

echo "timing the in-memory pipeline ..." >&2
"$build_dir/bench/pipeline_bench" --benchmark_filter='^pipeline/.*/w:320/h:200$' \
  --benchmark_format=json >pipeline.json 2>/dev/null

# instructions COMMAND...: the total Ir of the whole process.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected :/ { print $NF }'
}

# peak_rss COMMAND...: the maximum resident set size in KiB.
peak_rss() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'
}

cpu="$(lscpu | awk -F': *' '/^Model name/ { print $2; exit }')"
echo "machine: $(nproc) cores, $cpu, $(uname -sr); $((rounds * runs_per_round)) runs per command"
echo
echo "| picture | wall bmp2cbm | wall cp | wall convert | bmp2cbm / cp | Ir bmp2cbm | Ir cp | Ir convert | convert / bmp2cbm | RSS bmp2cbm | RSS cp | RSS convert | pipeline | targets missed |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"

for picture in one_colour sprite_sheet noise; do
  echo "measuring $picture ..." >&2
  commands=("$build_dir/bmp2cbm $picture.bmp" "cp $picture.bmp copy.bmp")
  $have_convert && commands+=("$convert $picture.bmp out.bmp")
  for round in $(seq "$rounds"); do
    hyperfine -N --warmup 2 --runs "$runs_per_round" --export-json "wall-$picture-$round.json" \
      "${commands[@]}" >/dev/null 2>&1
  done

  ir_bmp2cbm="$(instructions "$build_dir/bmp2cbm" "$picture.bmp")"
  ir_cp="$(instructions cp "$picture.bmp" copy.bmp)"
  rss_bmp2cbm="$(peak_rss "$build_dir/bmp2cbm" "$picture.bmp")"
  rss_cp="$(peak_rss cp "$picture.bmp" copy.bmp)"
  ir_convert=""
  rss_convert=""
  if $have_convert; then
    ir_convert="$(instructions "$convert" "$picture.bmp" out.bmp)"
    rss_convert="$(peak_rss "$convert" "$picture.bmp" out.bmp)"
  fi

  python3 - "$picture" "$ir_bmp2cbm" "$ir_cp" "$ir_convert" "$rss_bmp2cbm" "$rss_cp" \
    "$rss_convert" wall-"$picture"-*.json <<'EOF'
import json, statistics, sys

picture, ir_b, ir_c, ir_m, rss_b, rss_c, rss_m = sys.argv[1:8]
times = {}
for name in sys.argv[8:]:
    for index, result in enumerate(json.load(open(name))["results"]):
        times.setdefault(index, []).extend(result["times"])
wall = [statistics.median(times[i]) * 1e6 for i in sorted(times)]  # microseconds
with open("pipeline.json") as f:
    per_pixel = {b["name"].split("/")[1]: b["time_per_pixel"] * 1e9
                 for b in json.load(f)["benchmarks"]}[picture]

missed = []
if int(ir_b) >= int(ir_c):
    missed.append("Ir not below cp's")
if wall[0] > 0.8 * wall[1]:
    missed.append("wall over 0.8 x cp's")
if ir_m and int(ir_m) < 15 * int(ir_b):
    missed.append("Ir not 15 x below convert's")
if per_pixel > 2.0:
    missed.append("over 2 ns per pixel")
if int(rss_b) > int(rss_c) + 1024:
    missed.append("RSS over cp's + 1 MiB")

def count(n):
    return f"{int(n):,}" if n else "—"

def kib(n):
    return f"{int(n):,} KiB" if n else "—"

cells = [picture] + [f"{t:,.0f} µs" for t in wall] + ["—"] * (3 - len(wall))
cells += [f"{wall[0] / wall[1]:.2f}", count(ir_b), count(ir_c), count(ir_m),
          f"{int(ir_m) / int(ir_b):.1f}" if ir_m else "—",
          kib(rss_b), kib(rss_c), kib(rss_m), f"{per_pixel:.2f} ns",
          ", ".join(missed) or "none"]
print("| " + " | ".join(cells) + " |")
EOF
done
