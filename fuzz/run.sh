#!/usr/bin/env bash
# fuzz/run.sh [--total] SECONDS
#
# Builds the fuzz targets in build-fuzz/ (CMake preset fuzz) and runs each
# one for SECONDS, or all of them in SECONDS together with --total. The
# seeds are gathered afresh on every run, so new fixtures join by
# themselves: every *.KIND file under tests/data/ and fuzz/seeds/, and the
# sample files the seed maker writes, for each KIND of the target (a
# target may take several, joined by commas, as bmp,png,gif). Each target's corpus grows in
# fuzz/corpus-work/corpus/TARGET/ from one run to the next.
#
# Ends with status 1 when any target found something: a crash, a sanitizer
# report, a failed output check, a hang, an allocation above 64 MiB. The
# input is kept in fuzz/corpus-work/crashes/TARGET/; replay it with
# build-fuzz/fuzz/TARGET FILE.
#
# FUZZ_BUILD_JOBS: build jobs (4). FUZZ_WORKERS: fuzzing processes for each
# target (1). FUZZ_OPTIONS: more libFuzzer options.
set -euo pipefail

total=false
if [ "${1:-}" = "--total" ]; then
  total=true
  shift
fi
seconds=${1:?usage: fuzz/run.sh [--total] SECONDS}
cd "$(dirname "$0")/.."

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-4}" >/dev/null

build=build-fuzz/fuzz
work=fuzz/corpus-work
mapfile -t targets < "$build/fuzz_targets.txt"
per_target=$seconds
if $total; then
  per_target=$(( seconds / ${#targets[@]} ))
  [ "$per_target" -ge 1 ] || per_target=1
fi

rm -rf "$work/generated"
"$build/fuzz_seed_maker" "$work/generated"
seed_roots=()
for root in tests/data fuzz/seeds "$work/generated"; do
  [ -d "$root" ] && seed_roots+=("$root")
done

# Copies every *.KIND file under the seed roots, for each of the kinds
# joined by commas, into directory, named by its content so that files of
# the same name do not clash.
gather_seeds() {
  local kinds=$1 directory=$2 file kind
  rm -rf "$directory"
  mkdir -p "$directory"
  for kind in ${kinds//,/ }; do
    while IFS= read -r -d '' file; do
      cp "$file" "$directory/$(sha1sum < "$file" | cut -c1-40)"
    done < <(find "${seed_roots[@]}" -type f -iname "*.$kind" -print0)
  done
}

# Joins the dictionaries of the kinds into one file, which libFuzzer takes;
# prints its name, or nothing when no kind has one.
gather_dictionary() {
  local kinds=$1 file=$2 kind found=false
  : >"$file"
  for kind in ${kinds//,/ }; do
    if [ -f "fuzz/$kind.dict" ]; then
      cat "fuzz/$kind.dict" >>"$file"
      found=true
    fi
  done
  if $found; then echo "$file"; fi
}

failed=0
for line in "${targets[@]}"; do
  read -r name kind program <<<"$line"
  corpus=$work/corpus/$name
  crashes=$work/crashes/$name
  seeds=$work/seeds/$name
  log=$work/$name.log
  mkdir -p "$corpus" "$crashes"
  gather_seeds "$kind" "$seeds"
  options=(-max_total_time="$per_target" -max_len=70000 -timeout=5 -malloc_limit_mb=64 -print_final_stats=1
           -artifact_prefix="$crashes/")
  dictionary=$(gather_dictionary "$kind" "$work/$name.dict")
  [ -n "$dictionary" ] && options+=(-dict="$dictionary")
  [ "${FUZZ_WORKERS:-1}" -gt 1 ] && options+=(-fork="$FUZZ_WORKERS")
  # shellcheck disable=SC2206 # FUZZ_OPTIONS is a list of options
  options+=(${FUZZ_OPTIONS:-})

  marker=$(mktemp)
  status=0
  "$program" "${options[@]}" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
  new_files=$(find "$crashes" -type f -newer "$marker")
  rm -f "$marker"
  findings=$(grep -c . <<<"$new_files" || true)

  # Executions from the final statistics, or from the last progress line
  # with several workers; edges and features from one pass over the corpus,
  # which counts them the same way however the fuzzing ran.
  executions=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || true)
  [ -n "$executions" ] || executions=$(grep -o -E '^#[0-9]+' "$log" | tail -n 1 | tr -d '#' || true)
  coverage=$("$program" -runs=0 "$corpus" "$seeds" 2>&1 | grep -E 'INITED' | tail -n 1 || true)
  edges=$(grep -o 'cov: [0-9]*' <<<"$coverage" | grep -o '[0-9]*$' || true)
  features=$(grep -o 'ft: [0-9]*' <<<"$coverage" | grep -o '[0-9]*$' || true)
  inputs=$(find "$corpus" -type f | wc -l)
  echo "$name: ${executions:-?} executions in ${per_target} s, ${edges:-?} edges, ${features:-?} features," \
       "corpus ${inputs:-?} inputs, $(ls "$seeds" | wc -l) seeds, $findings findings (log: $log)"
  if [ "$status" -ne 0 ] || [ "$findings" -gt 0 ]; then
    failed=1
    echo "$name: FINDING (exit status $status); kept in $crashes/:"
    sed 's/^/  /' <<<"$new_files"
    grep -E -A 30 'ERROR|runtime error|conversion fault|deadly signal|timeout|out-of-memory|malloc\(' "$log" | head -n 60
  fi
done
exit "$failed"
