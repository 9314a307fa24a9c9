#!/bin/sh
# Builds the programs of a base commit and of the working tree and runs both
# builds' bmp2cbm and cbm2bmp on every BMP, PNG, GIF and CBM file under
# tests/data, examples and bench/pictures: each run's exit status, standard
# output and output file must be the same bytes.
#
#   tests/compare/compare_outputs.sh [BASE [DIRECTORY...]]
#
# BASE is a commit (default: the merge base with main, else 863cf54);
# DIRECTORY, more folders of files to compare on (a fuzz corpus). The
# builds go to build-compare-base and build-compare-new in the repository;
# the base commit is checked out there as a git worktree.
#   bmp2cbm PICTURE            status, stdout, PICTURE's .cbm
#   bmp2cbm --check PICTURE    status, stdout
#   cbm2bmp CBM OUT.bmp        status, OUT.bmp   (for every CBM file, and
#   cbm2bmp CBM OUT.png        status, OUT.png    every one bmp2cbm wrote)
#   cbm2bmp CBM -              status, stdout
set -eu
repo=$(cd "$(dirname "$0")/../.." && pwd)
cd "$repo"
base=${1:-$(git merge-base HEAD main 2>/dev/null || echo 863cf54)}
[ $# -gt 0 ] && shift
jobs=${JOBS:-4}
base_src=$repo/build-compare-base/src
base_build=$repo/build-compare-base/build
new_build=$repo/build-compare-new

if [ ! -d "$base_src" ]; then
  mkdir -p "$repo/build-compare-base"
  git worktree add --detach "$base_src" "$base" >/dev/null
else
  git -C "$base_src" checkout --quiet --detach "$base"
fi
build() {
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DBMP2CBM_BUILD_TESTS=OFF >/dev/null
  cmake --build "$2" -j"$jobs" --target bmp2cbm cbm2bmp >/dev/null
}
build "$base_src" "$base_build"
build "$repo" "$new_build"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
find tests/data examples bench/pictures "$@" -type f \
  \( -iname '*.bmp' -o -iname '*.png' -o -iname '*.gif' -o -iname '*.cbm' \) | sort >"$work/inputs"

# run SIDE NAME PROGRAM ARGS...: the status and stdout of one run, into
# $work/SIDE/NAME.status and .stdout.
run() {
  side=$1 name=$2
  shift 2
  status=0
  "$@" >"$work/$side/$name.stdout" 2>/dev/null </dev/null || status=$?
  echo "$status" >"$work/$side/$name.status"
}

count=0 same=0 differ=0
n=0
while IFS= read -r input; do
  n=$((n + 1))
  for side in base new; do
    mkdir -p "$work/$side"
    if [ $side = base ]; then bin=$base_build; else bin=$new_build; fi
    dir=$work/$side/in$n
    mkdir -p "$dir"
    extension=${input##*.}
    copy=$dir/picture.$extension
    cp "$input" "$copy"
    case $extension in
    [cC][bB][mM]) cbm=$copy ;;
    *)
      run $side "$n.convert" "$bin/bmp2cbm" "$copy"
      [ ! -e "$dir/picture.cbm" ] || cp "$dir/picture.cbm" "$work/$side/$n.convert.out"
      run $side "$n.check" "$bin/bmp2cbm" --check "$copy"
      sed -i "s|$dir/||" "$work/$side/$n.check.stdout"
      cbm=$dir/picture.cbm
      ;;
    esac
    if [ -e "$cbm" ]; then
      run $side "$n.bmp" "$bin/cbm2bmp" "$cbm" "$dir/view.bmp"
      [ ! -e "$dir/view.bmp" ] || cp "$dir/view.bmp" "$work/$side/$n.bmp.out"
      run $side "$n.png" "$bin/cbm2bmp" "$cbm" "$dir/view.png"
      [ ! -e "$dir/view.png" ] || cp "$dir/view.png" "$work/$side/$n.png.out"
      run $side "$n.stdout" "$bin/cbm2bmp" "$cbm" -
    fi
  done
  for run_name in convert check bmp png stdout; do
    if [ -e "$work/base/$n.$run_name.status" ] || [ -e "$work/new/$n.$run_name.status" ]; then
      [ -e "$work/base/$n.$run_name.status" ] && [ -e "$work/new/$n.$run_name.status" ] ||
        { echo "DIFFERS: $input $run_name runs on one side only"; differ=$((differ + 1)); count=$((count + 1)); continue; }
      name=$n.$run_name
      count=$((count + 1))
      if cmp -s "$work/base/$name.status" "$work/new/$name.status" &&
         cmp -s "$work/base/$name.stdout" "$work/new/$name.stdout" &&
         { { [ ! -e "$work/base/$name.out" ] && [ ! -e "$work/new/$name.out" ]; } ||
           cmp -s "$work/base/$name.out" "$work/new/$name.out"; }; then
        same=$((same + 1))
      else
        differ=$((differ + 1))
        echo "DIFFERS: $input $run_name (status $(cat "$work/base/$name.status") -> $(cat "$work/new/$name.status"))"
      fi
    fi
  done
done <"$work/inputs"

echo "$(wc -l <"$work/inputs") inputs, $count runs: $same identical, $differ different (base $base)"
[ "$differ" -eq 0 ]
