#!/bin/sh
# Builds the consumer project beside this script (tests/consumer), which
# converts its pictures at build time with bmp2cbm_add_assets(), and checks
# what it gets. MODE is
#   installed   bmp2cbm installed from the build tree into a temporary
#               prefix, found with find_package(bmp2cbm)
#   subproject  bmp2cbm's source tree added with add_subdirectory
# PNG is "before" or "after": the consumer finds libpng itself before or
# after bmp2cbm, and links it into a shared library of its own.
# Checked: each CBM file is the one bmp2cbm PICTURE writes, and so is each
# array of the header; a build with nothing changed converts nothing, a
# touched picture is converted again alone, a changed program converts them
# all; a picture that does not convert fails the build with bmp2cbm's line;
# as a subproject, bmp2cbm needs no GoogleTest, leaves the consumer's build
# type, libpng and install rules alone.
#
# consumer_test.sh MODE PNG BUILD_DIR SOURCE_DIR HAVE_GIF
# The compilers and flags come from CC, CFLAGS, CXX, CXXFLAGS and LDFLAGS.
# Ends with 77 (skipped) when the build's bmp2cbm has no tool mode
# (bmp2cbm -q -o FILE -- PICTURE), which bmp2cbm_add_assets() runs.
set -eu
mode=$1 png_order=$2 build_dir=$3 source_dir=$4 have_gif=$5
here=$(cd "$(dirname "$0")" && pwd)
cc=${CC:-cc} cflags=${CFLAGS:-} cxx=${CXX:-c++} cxxflags=${CXXFLAGS:-} ldflags=${LDFLAGS:-}
program=$build_dir/bmp2cbm

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$mode" = installed ] && grep -qx 'BMP2CBM_INSTALL:BOOL=OFF' "$build_dir/CMakeCache.txt"; then
  echo "skipped: this build has no install rules (BMP2CBM_INSTALL is OFF)"
  exit 77
fi
# A program without the tool mode takes "-q" for a picture it cannot open:
# status 2, and nothing on standard error.
status=0
"$program" -q -o "$work/probe.cbm" -- "$source_dir/examples/sample.bmp" 2>"$work/probe.err" || status=$?
if [ "$status" = 2 ] && [ ! -s "$work/probe.err" ] && [ ! -e "$work/probe.cbm" ]; then
  echo "skipped: this bmp2cbm has no tool mode (bmp2cbm -q -o FILE -- PICTURE)"
  exit 77
fi

# The project and its pictures, copied: the test touches them.
project=$work/consumer
mkdir -p "$project/pictures"
cp "$here/CMakeLists.txt" "$here/png_user.c" "$here/write_assets.c" "$project/"
cp "$source_dir/examples/sample.bmp" "$project/pictures/sample.bmp"
cp "$source_dir/tests/data/png_writers/c4_pil_p2.png" "$project/pictures/palette.png"
# Its runs are longer than its pixels: a CBM file of its palette alone.
cp "$source_dir/tests/data/png_writers/c12_pil_p4.png" "$project/pictures/swatch.png"
cp "$source_dir/tests/data/gif_writers/c12_pil_frames.gif" "$project/pictures/animation.gif"
head -c 60 "$source_dir/examples/sample.bmp" >"$project/pictures/bad.bmp"
names="sample palette swatch"
gif=OFF
if [ "$have_gif" = ON ]; then
  names="$names animation"
  gif=ON
fi

set -- -DCONSUMER_FIND_PNG="$png_order" -DCONSUMER_GIF=$gif -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$cflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
case $mode in
installed)
  prefix=$work/prefix
  cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install"; }
  set -- "$@" -DCMAKE_PREFIX_PATH="$prefix"
  converter=$prefix/bin/bmp2cbm
  ;;
subproject)
  set -- "$@" -DCONSUMER_BMP2CBM_SOURCE="$source_dir" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$cxxflags"
  converter=$work/build/bmp2cbm/bmp2cbm
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
build=$work/build
cmake -S "$project" -B "$build" "$@" >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configuring"; }
build_log=$work/build.log
consumer_build() { cmake --build "$build" -j 2 >"$build_log" 2>&1; }
consumer_build || { cat "$build_log"; fail "building"; }
# Quiet (-q): not even a word on the palette of swatch.png.
! grep '^bmp2cbm: ' "$build_log" || fail "converting the pictures printed messages"

# Each CBM file, in both targets and in the header, is what bmp2cbm writes.
mkdir "$work/reference" "$work/from_header"
"$build/write_assets" "$work/from_header" || fail "write_assets"
for name in $names; do
  picture=$(cd "$project/pictures" && ls "$name".*)
  cp "$project/pictures/$picture" "$work/reference/"
  "$program" "$work/reference/$picture" >/dev/null || fail "bmp2cbm $picture"
  for file in "$build/data/$name.cbm" "$build/firmware_assets/$name.cbm" "$work/from_header/$name.cbm"; do
    cmp -s "$work/reference/$name.cbm" "$file" || fail "$file is not what bmp2cbm $picture writes"
  done
done
grep -q '^static const unsigned char sample_cbm\[[0-9]*\] = {$' "$build/firmware_assets/assets.h" ||
  fail "assets.h does not declare sample_cbm as a static const unsigned char array"

# bmp2cbm leaves the consumer's libpng alone: its library loads the shared one.
if command -v readelf >/dev/null 2>&1; then
  readelf -d "$build/libpng_user.so" | grep -q '(NEEDED).*\[libpng' ||
    fail "the consumer's shared library does not load libpng"
fi
for variable in PNG_LIBRARY_RELEASE PNG_LIBRARY ZLIB_LIBRARY_RELEASE ZLIB_LIBRARY; do
  value=$(sed -n "s|^$variable:[A-Z]*=||p" "$build/CMakeCache.txt")
  case $value in *.a) fail "the consumer's $variable is the archive $value";; esac
done

if [ "$mode" = subproject ]; then
  ! grep -qiE '^(GTest_DIR|GTEST_[A-Z_]*):' "$build/CMakeCache.txt" || fail "bmp2cbm looked for GoogleTest"
  [ ! -e "$build/bmp2cbm/tests" ] || fail "bmp2cbm built its tests as a subproject"
  [ ! -e "$build/CPackConfig.cmake" ] || fail "bmp2cbm wrote a CPack configuration into the consumer's build"
  grep -qx 'CMAKE_BUILD_TYPE:STRING=' "$build/CMakeCache.txt" || fail "bmp2cbm set the consumer's build type: \
$(grep '^CMAKE_BUILD_TYPE:' "$build/CMakeCache.txt")"
  ! grep -q '^BUILD_SHARED_LIBS:' "$build/CMakeCache.txt" || fail "bmp2cbm set BUILD_SHARED_LIBS in the cache"
  ! grep -q '^CMAKE_INSTALL_BINDIR:' "$build/CMakeCache.txt" || fail "bmp2cbm put GNUInstallDirs' folders in the cache"
  cmake --install "$build" --prefix "$work/consumer-prefix" >"$work/consumer-install.log" 2>&1 ||
    { cat "$work/consumer-install.log"; fail "installing the consumer"; }
  [ -z "$(find "$work/consumer-prefix" -type f 2>/dev/null)" ] ||
    fail "installing the consumer installs bmp2cbm: $(find "$work/consumer-prefix" -type f)"
fi

# newer_than MARKER: the CBM files and the header written after MARKER.
outputs() { find "$build/data" "$build/firmware_assets" -name '*.cbm' -o -name '*.h'; }
newer_than() { outputs | while read -r file; do [ "$file" -nt "$1" ] && echo "$file"; done | sort | tr '\n' ' '; }
conversions() { grep -c 'Converting .* with bmp2cbm$' "$build_log" || true; }

sleep 1
touch "$work/marker"
consumer_build || { cat "$build_log"; fail "building again"; }
[ -z "$(newer_than "$work/marker")" ] || fail "a build with nothing changed wrote $(newer_than "$work/marker")"

sleep 1
touch "$work/marker" "$project/pictures/palette.png"
consumer_build || { cat "$build_log"; fail "building after touching palette.png"; }
expected="$build/data/palette.cbm $build/firmware_assets/assets.h $build/firmware_assets/palette.cbm "
[ "$(newer_than "$work/marker")" = "$expected" ] ||
  fail "touching palette.png wrote '$(newer_than "$work/marker")', not '$expected'"
[ "$(conversions)" = 2 ] || fail "touching palette.png ran $(conversions) conversions, not one for each target"

sleep 1
touch "$work/marker" "$converter"
consumer_build || { cat "$build_log"; fail "building after touching the converter"; }
count=$(echo $names | wc -w)
[ "$(conversions)" = $((2 * count)) ] || fail "a changed converter ran $(conversions) conversions, not $((2 * count))"

# A picture that does not convert fails the build, with bmp2cbm's line.
cmake -S "$project" -B "$build" -DCONSUMER_BAD_PICTURE=ON >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "configuring with bad.bmp"; }
! consumer_build || { cat "$build_log"; fail "bad.bmp did not fail the build"; }
grep -qE "^bmp2cbm: [^:]*bad\.bmp: [^:]+: .+" "$build_log" || { cat "$build_log"; fail "no bmp2cbm line for bad.bmp"; }
[ ! -e "$build/data/bad.cbm" ] || fail "bad.bmp left data/bad.cbm"

echo "$mode, libpng found $png_order: $names converted at build time, into files and a header; a touched" \
     "picture converted again alone, a changed program converted them all, a bad picture failed the build"
