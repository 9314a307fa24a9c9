#!/bin/sh
# Makes the Debian packages of a build tree with cpack and checks what they
# hold (dpkg-deb -c and the files themselves) and their fields (dpkg-deb -I);
# then builds examples/consumer against the unpacked development package.
#
# debian_package_test.sh BUILD_DIR SOURCE_DIR
# The consumer's compilers and flags come from CXX, CXXFLAGS, CC, CFLAGS and
# LDFLAGS, as the build's. What the build is (version, prefix, library folder, static or shared, with
# or without GIF) comes from the build tree. Ends with 77 (skipped) without
# dpkg-deb.
set -eu
build_dir=$1 source_dir=$2

if ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "skipped: dpkg-deb is not installed"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cached() { sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"; }
defined() { sed -n "s/^#define $1 \"*\([^\"]*\)\"*$/\1/p" "$build_dir/include/bmp2cbm/version.h"; }
version=$(defined BMP2CBM_VERSION)
major=$(defined BMP2CBM_VERSION_MAJOR)
have_gif=$(defined BMP2CBM_HAVE_GIF)
prefix=$(cached CMAKE_INSTALL_PREFIX)
libdir=$(cached CMAKE_INSTALL_LIBDIR)
shared_library=$(cached BUILD_SHARED_LIBS)
[ "$(cached BMP2CBM_STATIC_RUNTIME)" = ON ] && [ "$(cached BMP2CBM_CAN_LINK_STATIC)" = 1 ] && runtime=static ||
  runtime=shared
prefix=${prefix%/}
p=${prefix#/}  # the prefix as the packages' paths start

cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB"; }
arch=$(dpkg --print-architecture)
packages="bmp2cbm libbmp2cbm-dev"
[ "$shared_library" != ON ] || packages="$packages libbmp2cbm$major"
expected_debs=$(for package in $packages; do echo "${package}_${version}_$arch.deb"; done | sort)
[ "$(cd "$work/packages" && ls -- *.deb | sort)" = "$expected_debs" ] ||
  fail "cpack made $(cd "$work/packages" && ls -- *.deb), not $expected_debs"

# The paths each package holds, files and links, without the leading "./".
files_of() { dpkg-deb -c "$work/packages/$1_${version}_$arch.deb" | awk '$1 !~ /^d/ { print substr($6, 3) }' | sort; }
expect_files() {
  package=$1
  shift
  printf '%s\n' "$@" | sort >"$work/expected"
  files_of "$package" >"$work/actual"
  cmp -s "$work/expected" "$work/actual" ||
    { diff "$work/expected" "$work/actual" >&2 || true; fail "$package holds other files than expected (> extra, < missing)"; }
  echo "$package: $(wc -l <"$work/actual") files, as expected"
}
docs() { echo "$p/share/doc/$1/copyright" "$p/share/doc/$1/changelog.gz"; }

# shellcheck disable=SC2046  # docs gives a list of words
expect_files bmp2cbm "$p/bin/bmp2cbm" "$p/bin/cbm2bmp" "$p/share/man/man1/bmp2cbm.1.gz" \
  "$p/share/man/man1/cbm2bmp.1.gz" "$p/share/doc/bmp2cbm/README.md" $(docs bmp2cbm)
headers="$p/include/bmp2cbm/bmp2cbm.hpp $p/include/bmp2cbm/bmp2cbm.h"
config_file=$(files_of libbmp2cbm-dev | grep "^$p/$libdir/cmake/bmp2cbm/bmp2cbmTargets-.*\.cmake$" || true)
[ -n "$config_file" ] || fail "libbmp2cbm-dev lacks the per-configuration targets file"
if [ "$shared_library" = ON ]; then
  library="$p/$libdir/libbmp2cbm.so"
  expect_files "libbmp2cbm$major" "$p/$libdir/libbmp2cbm.so.$major" "$p/$libdir/libbmp2cbm.so.$version" \
    $(docs "libbmp2cbm$major")
else
  library="$p/$libdir/libbmp2cbm.a"
fi
# shellcheck disable=SC2046,SC2086
expect_files libbmp2cbm-dev $headers "$library" \
  "$p/$libdir/cmake/bmp2cbm/bmp2cbmConfig.cmake" "$p/$libdir/cmake/bmp2cbm/bmp2cbmConfigVersion.cmake" \
  "$p/$libdir/cmake/bmp2cbm/bmp2cbmTargets.cmake" "$config_file" "$p/$libdir/pkgconfig/bmp2cbm.pc" \
  $(docs libbmp2cbm-dev)
# Under /usr the libraries, the CMake package and the .pc are in the
# multiarch folder.
if [ "$prefix" = /usr ] && command -v dpkg-architecture >/dev/null 2>&1; then
  [ "$libdir" = "lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null)" ] ||
    fail "the library folder $libdir is not the multiarch one"
fi

root=$work/root
for package in $packages; do
  dpkg-deb -x "$work/packages/${package}_${version}_$arch.deb" "$root"
done
# Compressed as gzip -9n does: the highest compression (extra flags 2), no
# file name (flag 8) and no time stamp.
expect_gzip_n9() {
  header=$(od -An -tu1 -N10 "$1" | tr -s ' ' | sed 's/^ //')
  set -- $header "$1"
  [ "$1 $2" = "31 139" ] || fail "${11} is not gzip"
  [ $(($4 & 8)) -eq 0 ] || fail "${11} holds its file name"
  [ "$5 $6 $7 $8" = "0 0 0 0" ] || fail "${11} holds a time stamp"
  [ "$9" = 2 ] || fail "${11} is not compressed at the highest level"
}
for page in bmp2cbm cbm2bmp; do
  expect_gzip_n9 "$root/$p/share/man/man1/$page.1.gz"
  gzip -dc "$root/$p/share/man/man1/$page.1.gz" | head -n 1 | grep -q "\"bmp2cbm $version\"" ||
    fail "the manual page $page.1 does not give version $version"
done
copyright_line=$(grep -m 1 '^Copyright ' "$source_dir/LICENSE")
for package in $packages; do
  doc=$root/$p/share/doc/$package
  expect_gzip_n9 "$doc/changelog.gz"
  gzip -dc "$doc/changelog.gz" | head -n 1 | grep -q "^bmp2cbm ($version) " ||
    fail "the changelog of $package does not start with version $version"
  grep -qx "Copyright: ${copyright_line#Copyright (c) }" "$doc/copyright" || fail "$package's copyright lacks the copyright line"
  grep -qx 'License: Expat' "$doc/copyright" && grep -q '^ Permission is hereby granted, free of charge' "$doc/copyright" ||
    fail "$package's copyright lacks the MIT (Expat) licence"
done
if command -v readelf >/dev/null 2>&1; then
  for program in bmp2cbm cbm2bmp; do
    ! readelf -S "$root/$p/bin/$program" | grep -qE '\.(symtab|comment|debug_)' || fail "$program is not stripped"
  done
  if [ "$shared_library" != ON ]; then
    ! readelf -S "$root/$library" | grep -q '\.debug_' || fail "libbmp2cbm.a holds debugging information"
  fi
fi

for package in $packages; do
  dpkg-deb -I "$work/packages/${package}_${version}_$arch.deb" >"$work/$package.info"
done
field() { sed -n "s/^ $2: //p" "$work/$1.info"; }
for package in $packages; do
  [ "$(field "$package" Package)" = "$package" ] || fail "Package field: $(field "$package" Package)"
  [ "$(field "$package" Version)" = "$version" ] || fail "$package's Version field: $(field "$package" Version)"
  [ "$(field "$package" Architecture)" = "$arch" ] || fail "$package's Architecture field"
  field "$package" Maintainer | grep -q '^[^<]\+ <[^@>]\+@[^>]\+>$' ||
    fail "$package's Maintainer field is not a name and an address: '$(field "$package" Maintainer)'"
  # A summary of its own, and a long description below it.
  [ -n "$(field "$package" Description)" ] || fail "$package has no Description field"
  [ "$(sed -n '/^ Description:/,/^ [A-Z][-A-Za-z]*:/p' "$work/$package.info" | wc -l)" -gt 2 ] ||
    fail "$package has no long description"
done
[ "$(field bmp2cbm Section)" = graphics ] || fail "bmp2cbm's Section: $(field bmp2cbm Section)"
[ "$(field libbmp2cbm-dev Section)" = libdevel ] || fail "libbmp2cbm-dev's Section: $(field libbmp2cbm-dev Section)"
[ "$(field bmp2cbm Description)" != "$(field libbmp2cbm-dev Description)" ] || fail "both packages have one summary"

# Linked shared, a package depends on the packages of the libraries it
# loads: the programs on libpng and giflib, or on the shared codec, which
# loads them.
depends_on() {
  dependent=$1 depends=$(field "$1" Depends)
  shift
  for needed in "$@"; do
    echo "$depends" | grep -q "\(^\|, \)$needed" || fail "$dependent does not depend on $needed: $depends"
  done
  ! echo "$depends" | grep -q -- '-dev' || fail "$dependent depends on a development package: $depends"
}
codec_libraries="libpng16-16"
[ "$have_gif" = 0 ] || codec_libraries="$codec_libraries libgif[0-9]"
if [ "$runtime" = static ]; then
  [ -z "$(field bmp2cbm Depends)" ] || fail "the statically linked programs depend on: $(field bmp2cbm Depends)"
elif [ "$shared_library" = ON ]; then
  # shellcheck disable=SC2086  # a list of names
  depends_on "libbmp2cbm$major" libc6 libstdc++6 $codec_libraries
  depends_on bmp2cbm libc6 libstdc++6 "libbmp2cbm$major (= $version)"
  [ "$(field "libbmp2cbm$major" Section)" = libs ] || fail "libbmp2cbm$major's Section: $(field "libbmp2cbm$major" Section)"
else
  # shellcheck disable=SC2086
  depends_on bmp2cbm libc6 libstdc++6 $codec_libraries
fi
development_depends="libpng-dev, zlib1g-dev"
[ "$have_gif" = 0 ] || development_depends="$development_depends, libgif-dev"
[ "$shared_library" != ON ] || development_depends="$development_depends, libbmp2cbm$major (= $version)"
[ "$(field libbmp2cbm-dev Depends)" = "$development_depends" ] ||
  fail "libbmp2cbm-dev depends on '$(field libbmp2cbm-dev Depends)', not '$development_depends'"
for package in $packages; do
  sed -n 's/^ \(Package\|Version\|Architecture\|Section\|Depends\|Description\): .*/&/p' "$work/$package.info"
done

# What the development package holds is enough to build on.
export LD_LIBRARY_PATH="$root/$p/$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
cmake -S "$source_dir/examples/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$root/$p" \
  -DCMAKE_CXX_COMPILER="${CXX:-c++}" -DCMAKE_C_COMPILER="${CC:-cc}" -DCMAKE_CXX_FLAGS="${CXXFLAGS:-}" \
  -DCMAKE_C_FLAGS="${CFLAGS:-}" -DCMAKE_EXE_LINKER_FLAGS="${LDFLAGS:-}" >"$work/consumer.log" 2>&1 &&
  cmake --build "$work/consumer" >>"$work/consumer.log" 2>&1 ||
  { cat "$work/consumer.log"; fail "building examples/consumer against the unpacked libbmp2cbm-dev"; }
"$work/consumer/consumer_c" "$source_dir/examples/sample.bmp" >/dev/null || fail "the C consumer of the package failed"
echo "examples/consumer builds against the unpacked libbmp2cbm-dev"
