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
#   manual      checks that the manual pages of the source tree read as
#               they are (no @VARIABLE@ left; groff, where it is, warns of
#               nothing) and that the installed ones give the version and
#               name the documentation folder under the prefix they were
#               installed in, with --prefix and with DESTDIR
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

if grep -qx 'BMP2CBM_INSTALL:BOOL=OFF' "$build_dir/CMakeCache.txt"; then
  echo "skipped: this build has no install rules (BMP2CBM_INSTALL is OFF)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$mode" = manual ]; then
  version=$(sed -n 's/^#define BMP2CBM_VERSION "\(.*\)"$/\1/p' "$build_dir/include/bmp2cbm/version.h")
  for page in "$source_dir"/man/*.1; do
    ! grep -n '@[A-Za-z_]*@' "$page" || fail "$(basename "$page") holds a variable left for the build"
    if command -v groff >/dev/null 2>&1; then
      warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
      [ -z "$warnings" ] || fail "groff warns of $(basename "$page"): $warnings"
    fi
  done
  # page_names FILE DOCDIR: the installed page FILE gives the version and
  # names DOCDIR.
  page_names() {
    [ -f "$1" ] || fail "$1 is not installed"
    case $1 in *.gz) text=$(gzip -dc "$1") ;; *) text=$(cat "$1") ;; esac
    echo "$text" | head -n 1 | grep -qF "\"bmp2cbm $version\"" || fail "$(basename "$1") does not give version $version"
    echo "$text" | grep -qxF ".IR $2 ." || fail "$(basename "$1") does not name $2"
  }
  cmake --install "$build_dir" --prefix "$work/installed" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install --prefix"; }
  DESTDIR=$work/staged cmake --install "$build_dir" --prefix /opt/bmp2cbm >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install with DESTDIR"; }
  pages=0
  for page in $(cd "$work/installed/share/man/man1" && ls); do
    page_names "$work/installed/share/man/man1/$page" "$work/installed/share/doc/bmp2cbm"
    page_names "$work/staged/opt/bmp2cbm/share/man/man1/$page" /opt/bmp2cbm/share/doc/bmp2cbm
    pages=$((pages + 1))
  done
  [ "$pages" = 2 ] || fail "$pages manual pages installed, not 2"
  echo "the source tree's manual pages read as they are; installed with --prefix and with DESTDIR, both" \
       "give version $version and name the documentation folder under their prefix"
  exit 0
fi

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
    # Configured for the prefix /usr (as Debian builds it), CMake adds a
    # block that names the prefix it was configured for, to be used only
    # when the package is reached through a link such as /lib -> /usr/lib.
    sed '/^# Use original install prefix when loaded through a/,/^unset(_realCurr)/d' "$file" >"$work/checked"
    for path in $machine_paths; do
      ! grep -qF "$path" "$work/checked" || fail "$(basename "$file") names $path"
    done
    # Nor any other absolute path: a quoted one, a flag's or a variable's.
    # ("/*" opens a comment of the header bmp2cbm_add_assets writes.)
    ! grep -nE '"/[^"*]|-[IL]/|=/' "$work/checked" || fail "$(basename "$file") names an absolute path"
    # Nor a define or a target of the build.
    ! grep -nE 'BMP2CBM_HAVE_GIF|BMP2CBM_VECTOR_CODE' "$work/checked" || fail "$(basename "$file") exports the build's own"
    case $file in
    *Targets*.cmake | *.pc)
      ! grep -nE 'bmp2cbm_[a-z]' "$work/checked" || fail "$(basename "$file") exports a target of the build" ;;
    esac
  done
  cmake_dir=$prefix/$libdir/cmake/bmp2cbm
  targets=$(sed -n 's/^add_library(\([^ ]*\) .*/\1/p' "$cmake_dir/bmp2cbmTargets.cmake")
  [ "$targets" = bmp2cbm::bmp2cbm ] || fail "the package's targets are $targets, not bmp2cbm::bmp2cbm alone"
  programs=$(sed -n 's/^add_executable(\([^ ]*\) .*/\1/p' "$cmake_dir/bmp2cbmConverterTargets.cmake")
  [ "$programs" = bmp2cbm::converter ] || fail "the package's programs are $programs, not bmp2cbm::converter alone"
  grep -q '"${_IMPORT_PREFIX}/bin/bmp2cbm"' "$cmake_dir"/bmp2cbmConverterTargets-*.cmake ||
    fail "bmp2cbm::converter is not the installed bin/bmp2cbm"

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
