#!/bin/sh
# Installs the built project into a temporary prefix and uses it as a user
# would. MODE is one of
#   cmake       builds examples/consumer with find_package (CMAKE_PREFIX_PATH)
#   pkg-config  builds the consumer with one compiler line and bmp2cbm.pc
#   headers     compiles each installed header on its own (include/ holds
#               bmp2cbm/ alone) and finds each in bmp2cbm/bmp2cbm.h
# The consumer must report the colour count and encoded length that the
# installed bmp2cbm writes for the same picture; headers must need no header
# that was not installed.
#
# install_test.sh MODE BUILD_DIR SOURCE_DIR LIBDIR
# The compiler and its flags come from CXX, CXXFLAGS and LDFLAGS. Ends with
# 77 (skipped) when the mode's tool is missing.
set -eu
mode=$1 build_dir=$2 source_dir=$3 libdir=$4
cxx=${CXX:-c++} cxxflags=${CXXFLAGS:-} ldflags=${LDFLAGS:-}

if [ "$mode" = pkg-config ] && ! command -v pkg-config >/dev/null 2>&1; then
  echo "skipped: pkg-config is not installed (Debian: apt-get install pkg-config)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install"; }
[ -f "$prefix/$libdir/libbmp2cbm.a" ] || fail "no $libdir/libbmp2cbm.a installed"

if [ "$mode" = headers ]; then
  [ "$(ls "$prefix/include")" = bmp2cbm ] || fail "include/ holds more than bmp2cbm/: $(ls "$prefix/include")"
  headers=$(cd "$prefix/include" && find . -name '*.h' | sed 's|^\./||' | sort)
  [ -n "$headers" ] || fail "no header installed"
  for header in $headers; do
    # shellcheck disable=SC2086  # the flags are lists of words
    printf '#include <%s>\n' "$header" |
      "$cxx" -std=c++20 $cxxflags -Wall -Wextra -Werror -fsyntax-only -I"$prefix/include" -x c++ - ||
      fail "$header does not compile with the installed headers alone"
  done
  for header in $headers; do
    [ "$header" = bmp2cbm/bmp2cbm.h ] || grep -qx "#include \"$header\"" "$prefix/include/bmp2cbm/bmp2cbm.h" ||
      fail "bmp2cbm/bmp2cbm.h does not include $header"
  done
  echo "every one of $(echo "$headers" | wc -l) installed headers compiles on its own, and bmp2cbm.h includes them all"
  exit 0
fi

case $mode in
cmake)
  cmake -S "$source_dir/examples/consumer" -B "$work/consumer-build" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >"$work/consumer.log" 2>&1 &&
    cmake --build "$work/consumer-build" >>"$work/consumer.log" 2>&1 ||
    { cat "$work/consumer.log"; fail "building the consumer with find_package"; }
  consumer=$work/consumer-build/consumer
  ;;
pkg-config)
  export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
  header_version=$(sed -n 's/^#define BMP2CBM_VERSION "\(.*\)"$/\1/p' "$prefix/include/bmp2cbm/version.h")
  [ "$(pkg-config --modversion bmp2cbm)" = "$header_version" ] ||
    fail "bmp2cbm.pc and bmp2cbm/version.h disagree"
  [ "$("$prefix/bin/bmp2cbm" --version)" = "bmp2cbm $header_version" ] ||
    fail "the installed bmp2cbm --version and bmp2cbm/version.h disagree"
  consumer=$work/consumer
  # shellcheck disable=SC2046,SC2086  # pkg-config's answer and the flags are lists of words
  "$cxx" -std=c++20 $cxxflags "$source_dir/examples/consumer/consumer.cpp" -o "$consumer" \
    $(pkg-config --static --cflags --libs bmp2cbm) $ldflags ||
    fail "building the consumer with pkg-config --static --cflags --libs bmp2cbm"
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac

# The installed converter on the same picture: it prints the encoded length,
# and byte 5 of the file it writes is the colour count.
cp "$source_dir/examples/sample.bmp" "$work/sample.bmp"
length=$("$prefix/bin/bmp2cbm" "$work/sample.bmp") || fail "the installed bmp2cbm refused the sample"
colours=$(od -An -tu1 -j5 -N1 "$work/sample.cbm" | tr -d ' ')
expected="colours $colours, encoded length $length"

actual=$("$consumer" "$work/sample.bmp") || fail "the consumer failed: $actual"
[ "$actual" = "$expected" ] || fail "the consumer printed '$actual', bmp2cbm gives '$expected'"
echo "$mode consumer: $actual"
