#!/bin/sh
# Installs the built project into a temporary prefix, moves the installed
# tree elsewhere and uses it there as a user would. MODE is one of
#   cmake       checks that no installed CMake or pkg-config file names a
#               path of this machine or anything internal to the build, and
#               builds examples/consumer (a C++ and a C program) with
#               find_package (CMAKE_PREFIX_PATH), without a C++ standard of
#               its own
#   pkg-config  builds both consumers with one compiler line each and
#               pkg-config --cflags --libs bmp2cbm, without --static
#   headers     checks that include/ holds the two public headers alone
#               and compiles each on its own, bmp2cbm.hpp as C++20 and
#               bmp2cbm.h as C11 and as C++20
# The consumers must report the colour count and encoded length that the
# installed bmp2cbm writes for the same picture; headers must need no header
# that was not installed.
#
# install_test.sh MODE BUILD_DIR SOURCE_DIR LIBDIR LIBRARY
# LIBRARY is the installed library's file name (libbmp2cbm.a, or
# libbmp2cbm.so.1 in a shared build). The compilers and their flags come
# from CXX, CXXFLAGS, CC, CFLAGS and LDFLAGS. Ends with 77 (skipped) when
# the mode's tool is missing.
set -eu
mode=$1 build_dir=$2 source_dir=$3 libdir=$4 library=$5
cxx=${CXX:-c++} cxxflags=${CXXFLAGS:-} cc=${CC:-cc} cflags=${CFLAGS:-} ldflags=${LDFLAGS:-}
c_options="-std=c11 -Wall -Wextra -pedantic -Werror"

if [ "$mode" = pkg-config ] && ! command -v pkg-config >/dev/null 2>&1; then
  echo "skipped: pkg-config is not installed (Debian: apt-get install pkg-config)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Installed in one place and used in another: nothing may depend on where
# it was installed.
installed=$work/installed
prefix=$work/moved
cmake --install "$build_dir" --prefix "$installed" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install"; }
mv "$installed" "$prefix"
[ -f "$prefix/$libdir/$library" ] || fail "no $libdir/$library installed"
# A shared build's programs and consumers find the library beside them.
export LD_LIBRARY_PATH="$prefix/$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

if [ "$mode" = headers ]; then
  headers=$(cd "$prefix/include" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')
  [ "$headers" = "bmp2cbm/bmp2cbm.h bmp2cbm/bmp2cbm.hpp " ] || fail "include/ holds other files than the two headers: $headers"
  for header in bmp2cbm/bmp2cbm.hpp bmp2cbm/bmp2cbm.h; do
    # shellcheck disable=SC2086  # the flags are lists of words
    printf '#include <%s>\n' "$header" |
      "$cxx" -std=c++20 $cxxflags -Wall -Wextra -Werror -fsyntax-only -I"$prefix/include" -x c++ - ||
      fail "$header does not compile with the installed headers alone"
  done
  # shellcheck disable=SC2086
  # (a declaration, since C wants one in every file)
  printf '#include <bmp2cbm/bmp2cbm.h>\ntypedef int declared;\n' |
    "$cc" $c_options $cflags -fsyntax-only -I"$prefix/include" -x c - ||
    fail "bmp2cbm/bmp2cbm.h does not compile as C11"
  echo "the two installed headers compile on their own as C++20, bmp2cbm.h as C11 too"
  exit 0
fi

case $mode in
cmake)
  exported=$(find "$prefix/$libdir/cmake/bmp2cbm" "$prefix/$libdir/pkgconfig" -type f)
  # No path of this machine: where it was built and installed, and where
  # the libraries it links were found.
  machine_paths="$installed $build_dir $source_dir"
  for variable in PNG_LIBRARY_RELEASE PNG_PNG_INCLUDE_DIR ZLIB_LIBRARY_RELEASE ZLIB_INCLUDE_DIR GIF_LIBRARY \
                  GIF_INCLUDE_DIR; do
    value=$(sed -n "s|^$variable:[A-Z]*=||p" "$build_dir/CMakeCache.txt")
    [ -z "$value" ] || [ "$value" = "$variable-NOTFOUND" ] || machine_paths="$machine_paths $value $(dirname "$value")"
  done
  for file in $exported; do
    for path in $machine_paths; do
      ! grep -qF "$path" "$file" || fail "$(basename "$file") names $path"
    done
    # Nor any other absolute path: a quoted one, a flag's or a variable's.
    ! grep -nE '"/[^"]|-[IL]/|=/' "$file" || fail "$(basename "$file") names an absolute path"
    # Nor a define or a target of the build.
    ! grep -nE 'BMP2CBM_HAVE_GIF|BMP2CBM_VECTOR_CODE|bmp2cbm_[a-z]' "$file" || fail "$(basename "$file") exports the build's own"
  done
  targets=$(sed -n 's/^add_library(\([^ ]*\) .*/\1/p' "$prefix/$libdir/cmake/bmp2cbm/bmp2cbmTargets.cmake")
  [ "$targets" = bmp2cbm::bmp2cbm ] || fail "the package's targets are $targets, not bmp2cbm::bmp2cbm alone"

  cmake -S "$source_dir/examples/consumer" -B "$work/consumer-build" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_C_FLAGS="$cflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    >"$work/consumer.log" 2>&1 &&
    cmake --build "$work/consumer-build" >>"$work/consumer.log" 2>&1 ||
    { cat "$work/consumer.log"; fail "building the consumers with find_package"; }
  consumers="$work/consumer-build/consumer $work/consumer-build/consumer_c"
  ;;
pkg-config)
  export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
  [ "$("$prefix/bin/bmp2cbm" --version | head -n 1)" = "bmp2cbm $(pkg-config --modversion bmp2cbm)" ] ||
    fail "the installed bmp2cbm --version and bmp2cbm.pc disagree"
  flags=$(pkg-config --cflags --libs bmp2cbm)
  echo "pkg-config --cflags --libs bmp2cbm: $flags"
  # shellcheck disable=SC2086  # pkg-config's answer and the flags are lists of words
  "$cxx" -std=c++20 $cxxflags "$source_dir/examples/consumer/consumer.cpp" -o "$work/consumer" $flags $ldflags ||
    fail "building the C++ consumer with pkg-config --cflags --libs bmp2cbm"
  # shellcheck disable=SC2086
  "$cc" $c_options $cflags "$source_dir/examples/consumer/consumer.c" -o "$work/consumer_c" $flags $ldflags ||
    fail "building the C consumer with pkg-config --cflags --libs bmp2cbm"
  consumers="$work/consumer $work/consumer_c"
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

for consumer in $consumers; do
  actual=$("$consumer" "$work/sample.bmp") || fail "$(basename "$consumer") failed: $actual"
  [ "$actual" = "$expected" ] || fail "$(basename "$consumer") printed '$actual', bmp2cbm gives '$expected'"
  echo "$mode $(basename "$consumer"): $actual"
done
