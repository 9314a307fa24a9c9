#!/bin/sh
# Makes the Debian package of a build tree with cpack -G DEB and checks what
# it holds (dpkg-deb -c) and its fields (dpkg-deb -I).
#
# debian_package_test.sh BUILD_DIR VERSION RUNTIME
# RUNTIME is static (then the package depends on nothing) or shared. Ends
# with 77 (skipped) without dpkg-deb.
set -eu
build_dir=$1 version=$2 runtime=$3

if ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "skipped: dpkg-deb is not installed"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB"; }
set -- "$work"/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no single .deb: $*"
deb=$1
echo "package: $(basename "$deb")"

# The paths of the files, without the leading ".".
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }' | sort >"$work/files"

expected="/usr/bin/bmp2cbm
/usr/bin/cbm2bmp
/usr/share/man/man1/bmp2cbm.1
/usr/share/man/man1/cbm2bmp.1
/usr/lib/libbmp2cbm.a
/usr/lib/pkgconfig/bmp2cbm.pc
/usr/lib/cmake/bmp2cbm/bmp2cbmConfig.cmake
/usr/lib/cmake/bmp2cbm/bmp2cbmConfigVersion.cmake
/usr/lib/cmake/bmp2cbm/bmp2cbmTargets.cmake
/usr/include/bmp2cbm/bmp2cbm.h
/usr/include/bmp2cbm/version.h
/usr/include/bmp2cbm/base/reason.h
/usr/include/bmp2cbm/base/records.h
/usr/include/bmp2cbm/file/same_file.h
/usr/include/bmp2cbm/file/pending_temporary.h
/usr/include/bmp2cbm/loader/load_picture.h
/usr/include/bmp2cbm/loader/picture_kind.h
/usr/include/bmp2cbm/bmp/bmp_decode.h
/usr/include/bmp2cbm/bmp/bmp_encode.h
/usr/include/bmp2cbm/bmp/bmp_file.h
/usr/include/bmp2cbm/png/png_decode.h
/usr/include/bmp2cbm/png/png_encode.h
/usr/include/bmp2cbm/png/png_file.h
/usr/include/bmp2cbm/gif/gif_decode.h
/usr/include/bmp2cbm/cbm/cbm_format.h
/usr/include/bmp2cbm/cbm/cbm_encode.h
/usr/include/bmp2cbm/cbm/cbm_decode.h
/usr/include/bmp2cbm/cbm/cbm_file.h
/usr/include/bmp2cbm/cbm/cbm_view.h"
for path in $expected; do
  grep -qx "$path" "$work/files" || fail "the package lacks $path"
done
# Every header in the package is a public one; the private ones stay out.
grep '^/usr/include/' "$work/files" | while read -r path; do
  echo "$expected" | grep -qx "$path" || fail "the package holds a header that is not public: $path"
done
# The build configuration of the targets, whatever the build type.
grep -q '^/usr/lib/cmake/bmp2cbm/bmp2cbmTargets-.*\.cmake$' "$work/files" ||
  fail "the package lacks the per-configuration targets file"
echo "contents: $(wc -l <"$work/files") files, every expected path present"

dpkg-deb -I "$deb" >"$work/info"
field() { sed -n "s/^ $1: //p" "$work/info"; }
[ "$(field Package)" = bmp2cbm ] || fail "Package field: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version field: '$(field Version)', expected $version"
[ "$(field Section)" = graphics ] || fail "Section field: '$(field Section)'"
[ -n "$(field Architecture)" ] || fail "no Architecture field"
echo "$(field Maintainer)" | grep -q '^[^<]\+ <[^@>]\+@[^>]\+>$' ||
  fail "Maintainer field is not a name and an address: '$(field Maintainer)'"
[ -n "$(field Description)" ] || fail "no Description field"
# The long description follows the summary on lines of their own.
[ "$(sed -n '/^ Description:/,$p' "$work/info" | wc -l)" -gt 1 ] || fail "no long description"
if [ "$runtime" = static ]; then
  ! grep -q '^ \(Pre-\)\?Depends:' "$work/info" || fail "a static build depends on: $(field Depends)"
fi
sed -n 's/^ \(Package\|Version\|Architecture\|Maintainer\|Section\|Depends\|Description\): .*/&/p' "$work/info"
