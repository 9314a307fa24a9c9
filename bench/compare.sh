#!/usr/bin/env bash
# Whole-process cost of bmp2cbm on the four benchmark pictures, against the
# read-and-write floor (read_write_floor: the file work of a conversion and
# nothing else), cp copying the same file and, where installed,
# ImageMagick's convert writing it as BMP again; and of cbm2bmp on the CBM
# files made, against cp copying those. Prints two Markdown tables:
#   1. per picture: median wall times (hyperfine, no shell between, the
#      commands taking turns in rounds of 5 runs, each round starting with
#      the next command, so that a drifting machine slows all alike),
#      instructions of the whole process (callgrind's total
#      Ir, repeatable on a noisy machine), peak resident memory (GNU time),
#      the in-process pipeline time per pixel (pipeline_bench), and which of
#      the targets each picture misses;
#   2. per picture: bmp2cbm's instructions per pixel in each stage (callgrind,
#      inclusive per function: decode_bmp, encode_cbm, serialize_cbm_head; the
#      rest is start-up, file work and exit);
#   3. per picture and kind (bench/pictures/: palette PNG, RGB PNG, GIF and
#      24-bit BMP, written by ImageMagick; 24-bit BMP and RGB PNG written by
#      Pillow): the instructions of bmp2cbm, of cp copying the same file and
#      of convert writing it as BMP, and for the direct-colour kinds the
#      instructions per pixel of the palette step (inclusive in
#      index_direct_colours).
# Targets: Ir of bmp2cbm at most 0.3 x cp's; wall at most 1.1 x the floor's;
# pipeline at most 0.1 ns per pixel on one_colour and 0.4 on the others; Ir
# of cbm2bmp at most 0.5 x cp's on the CBM file. For the other kinds: Ir
# below cp's on the one-colour and sprite-sheet pictures, and at least 20 x
# below convert's on all of them. For the Pillow files, Ir at most this many
# times cp's: 24-bit BMP 0.25 (one colour), 0.35 (sprite sheet), 2.4
# (noise); RGB PNG 3.4, 3.7 and 17.
#
# Usage: bench/compare.sh [--install] [--rounds N]
#   --install   install the missing Debian packages first (apt-get), ImageMagick too
#   --rounds N  hyperfine rounds of 5 runs per command (default 20, so 100 runs)
# BUILD_DIR (default build-bench) is the Release build it makes. cp's
# instructions depend on the locale (LANG=C.UTF-8 loads more than LANG=C),
# so the machine line shows LANG.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$(realpath -m "${BUILD_DIR:-$repo/build-bench}")"
rounds=20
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
pictures=(one_colour sprite_sheet noise small_sprites)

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
cmake --build "$build_dir" -j4 --target bmp2cbm cbm2bmp make_pictures pipeline_bench read_write_floor >/dev/null
bmp2cbm="$build_dir/bmp2cbm"
cbm2bmp="$build_dir/cbm2bmp"
floor="$build_dir/bench/read_write_floor"

work="$(mktemp -d "${TMPDIR:-/tmp}/bmp2cbm-compare-XXXXXX")"
trap 'rm -rf "$work"' EXIT
"$build_dir/bench/make_pictures" "$work"
cd "$work"  # the commands name their files relative to here

echo "timing the in-memory pipeline ..." >&2
"$build_dir/bench/pipeline_bench" --benchmark_filter='/w:320/h:200$' \
  --benchmark_format=json >pipeline.json 2>/dev/null

# instructions COMMAND...: the total Ir of the whole process.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected :/ { print $NF }'
}

# inclusive_instructions FILE FUNCTION...: bmp2cbm's inclusive Ir on FILE
# in each FUNCTION (0 where it is not called), then its total, one line.
inclusive_instructions() {
  local file="$1"
  shift
  valgrind --tool=callgrind --callgrind-out-file=inclusive.out "$bmp2cbm" "$file" >/dev/null 2>&1
  callgrind_annotate --inclusive=yes --threshold=100 inclusive.out 2>/dev/null | awk -v names="$*" '
    function count(s) { gsub(",", "", s); return s + 0 }
    BEGIN { n = split(names, name, " ") }
    /PROGRAM TOTALS/ { total = count($1) }
    { for (i = 1; i <= n; ++i) if (index($0, ":" name[i] "(")) ir[i] = count($1) }
    END { for (i = 1; i <= n; ++i) printf "%d ", ir[i] + 0; print total + 0 }'
}

# peak_rss COMMAND...: the maximum resident set size in KiB.
peak_rss() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'
}

cpu="$(lscpu | awk -F': *' '/^Model name/ { print $2; exit }')"
echo "machine: $(nproc) cores, $cpu, $(uname -sr), LANG=${LANG:-unset}; $((rounds * runs_per_round)) runs per command"
rows=()
stage_rows=()
for picture in "${pictures[@]}"; do
  echo "measuring $picture ..." >&2
  "$bmp2cbm" "$picture.bmp" >/dev/null  # the CBM file, whose size the floor writes
  cbm_size="$(stat -c %s "$picture.cbm")"
  commands=("$bmp2cbm $picture.bmp" "$floor $picture.bmp floor.out $cbm_size" "cp $picture.bmp copy.bmp")
  $have_convert && commands+=("$convert $picture.bmp out.bmp")
  printf '%s\n' "${commands[@]}" >"commands-$picture.txt"
  # Each round starts with another command: a command measured right after
  # another one's runs comes out slower on a busy machine, so a fixed order
  # would favour the last.
  for round in $(seq "$rounds"); do
    order=()
    for k in "${!commands[@]}"; do
      order+=("${commands[$(((k + round) % ${#commands[@]}))]}")
    done
    hyperfine -N --warmup 2 --runs "$runs_per_round" --export-json "wall-$picture-$round.json" \
      "${order[@]}" >/dev/null 2>&1
  done

  ir_bmp2cbm="$(instructions "$bmp2cbm" "$picture.bmp")"
  ir_floor="$(instructions "$floor" "$picture.bmp" floor.out "$cbm_size")"
  ir_cp="$(instructions cp "$picture.bmp" copy.bmp)"
  ir_cbm2bmp="$(instructions "$cbm2bmp" "$picture.cbm" shown.bmp)"
  ir_cp_cbm="$(instructions cp "$picture.cbm" copy.cbm)"
  rss_bmp2cbm="$(peak_rss "$bmp2cbm" "$picture.bmp")"
  rss_cp="$(peak_rss cp "$picture.bmp" copy.bmp)"
  ir_convert=""
  rss_convert=""
  if $have_convert; then
    ir_convert="$(instructions "$convert" "$picture.bmp" out.bmp)"
    rss_convert="$(peak_rss "$convert" "$picture.bmp" out.bmp)"
  fi
  read -r st_decode st_encode st_serialize st_total <<<"$(inclusive_instructions "$picture.bmp" decode_bmp encode_cbm serialize_cbm_head)"

  python3 - "$picture" "$ir_bmp2cbm" "$ir_floor" "$ir_cp" "$ir_convert" "$ir_cbm2bmp" "$ir_cp_cbm" \
    "$rss_bmp2cbm" "$rss_cp" "$rss_convert" "$st_decode" "$st_encode" "$st_serialize" "$st_total" \
    wall-"$picture"-*.json >"row-$picture.txt" <<'EOF2'
import json, statistics, sys

(picture, ir_b, ir_f, ir_c, ir_m, ir_v, ir_cc, rss_b, rss_c, rss_m,
 st_dec, st_enc, st_ser, st_tot) = sys.argv[1:15]
# The commands in their listed order (bmp2cbm, floor, cp, convert), whatever
# order each round ran them in; wall times in microseconds.
times = {}
for name in sys.argv[15:]:
    for result in json.load(open(name))["results"]:
        times.setdefault(result["command"], []).extend(result["times"])
listed = open(f"commands-{picture}.txt").read().splitlines()
wall = [statistics.median(times[c]) * 1e6 for c in listed]
with open("pipeline.json") as f:
    per_pixel = {tuple(b["name"].split("/")[:2]): b["time_per_pixel"] * 1e9
                 for b in json.load(f)["benchmarks"]}
pipeline = per_pixel[("pipeline", picture)]

missed = []
if int(ir_b) > 0.3 * int(ir_c):
    missed.append("Ir over 0.3 x cp's")
if wall[0] > 1.1 * wall[1]:
    missed.append("wall over 1.1 x the floor's")
if pipeline > (0.1 if picture == "one_colour" else 0.4):
    missed.append("pipeline over target")
if int(ir_v) > 0.5 * int(ir_cc):
    missed.append("cbm2bmp Ir over 0.5 x cp's")

def count(n):
    return f"{int(n):,}" if n else "—"

def kib(n):
    return f"{int(n):,} KiB" if n else "—"

cells = [picture] + [f"{t:,.0f} µs" for t in wall] + ["—"] * (4 - len(wall))
cells += [f"{wall[0] / wall[1]:.2f}", count(ir_b), count(ir_f), count(ir_c), count(ir_m),
          f"{int(ir_b) / int(ir_c):.2f}", count(ir_v), count(ir_cc), f"{int(ir_v) / int(ir_cc):.2f}",
          kib(rss_b), kib(rss_c), kib(rss_m), f"{pipeline:.3f} ns", ", ".join(missed) or "none"]
print("| " + " | ".join(cells) + " |")

pixels = 320 * 200
dec, enc, ser, tot = (int(x) for x in (st_dec, st_enc, st_ser, st_tot))
stages = [picture] + [f"{x / pixels:.3f}" for x in (dec, enc, ser, tot - dec - enc - ser, tot)]
stages += [f"{per_pixel[(stage, picture)]:.3f} ns" for stage in ("decode_bmp", "encode_cbm")]
print("| " + " | ".join(stages) + " |")
EOF2
  rows+=("$(sed -n 1p "row-$picture.txt")")
  stage_rows+=("$(sed -n 2p "row-$picture.txt")")
done

echo
echo "| picture | wall bmp2cbm | wall floor | wall cp | wall convert | bmp2cbm / floor | Ir bmp2cbm | Ir floor | Ir cp | Ir convert | bmp2cbm / cp | Ir cbm2bmp | Ir cp of the CBM file | cbm2bmp / cp | RSS bmp2cbm | RSS cp | RSS convert | pipeline | targets missed |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
echo
echo "| picture | decode Ir/pixel | encode Ir/pixel | serialize Ir/pixel | rest Ir/pixel | whole Ir/pixel | decode_bmp in-process | encode_cbm in-process |"
echo "|---|---|---|---|---|---|---|---|"
printf '%s\n' "${stage_rows[@]}"

# The same pictures in the other kinds bmp2cbm reads, instructions only.
echo
echo "| picture | kind | bytes | Ir bmp2cbm | Ir cp | Ir convert | bmp2cbm / cp | target | palette step Ir/pixel | convert / bmp2cbm | targets missed |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
for picture in "${pictures[@]}"; do
  for kind in palette.png rgb.png gif 24.bmp pillow_rgb.png pillow_24.bmp; do
    case "$kind" in
      gif) file="$picture.gif" ;;
      *) file="${picture}_$kind" ;;
    esac
    echo "measuring $file ..." >&2
    cp "$repo/bench/pictures/$file" "$file"
    read -r ir_palette ir_b <<<"$(inclusive_instructions "$file" index_direct_colours)"
    ir_c="$(instructions cp "$file" "copy-$file")"
    ir_m=""
    $have_convert && ir_m="$(instructions "$convert" "$file" out.bmp)"
    python3 - "$picture" "$kind" "$(stat -c %s "$file")" "$ir_b" "$ir_c" "$ir_m" "$ir_palette" <<'EOF3'
import sys

picture, kind, size, ir_b, ir_c, ir_m, ir_palette = sys.argv[1:8]
# Ir of bmp2cbm as a multiple of cp's, at most, on the Pillow files.
targets = {
    ("pillow_24.bmp", "one_colour"): 0.25, ("pillow_24.bmp", "sprite_sheet"): 0.35,
    ("pillow_24.bmp", "noise"): 2.4,
    ("pillow_rgb.png", "one_colour"): 3.4, ("pillow_rgb.png", "sprite_sheet"): 3.7,
    ("pillow_rgb.png", "noise"): 17,
}
target = targets.get((kind, picture))
ratio = int(ir_b) / int(ir_c)
missed = []
if picture in ("one_colour", "sprite_sheet") and int(ir_b) >= int(ir_c):
    missed.append("Ir not below cp's")
if ir_m and int(ir_m) < 20 * int(ir_b):
    missed.append("Ir not 20 x below convert's")
if target is not None and ratio > target:
    missed.append(f"Ir over {target} x cp's")
pixels = 320 * 200
cells = [picture, kind, f"{int(size):,}", f"{int(ir_b):,}", f"{int(ir_c):,}",
         f"{int(ir_m):,}" if ir_m else "—", f"{ratio:.2f}", f"≤ {target}" if target is not None else "—",
         f"{int(ir_palette) / pixels:.1f}" if int(ir_palette) else "—",
         f"{int(ir_m) / int(ir_b):.1f}" if ir_m else "—", ", ".join(missed) or "none"]
print("| " + " | ".join(cells) + " |")
EOF3
  done
done
