#!/bin/sh
# The shared library of a BUILD_SHARED_LIBS build: named after its major
# version, linked to libpng and giflib rather than holding them, and
# exporting exactly its two interfaces, the functions the public headers
# mark BMP2CBM_API. The programs use functions the library does not export
# (what stands at an output path, the exit tables' reasons), so they link
# its archive and load no libbmp2cbm.
#
# shared_library_test.sh LIBRARY SOURCE_DIR MAJOR HAVE_GIF PROGRAM...
# Ends with 77 (skipped) without readelf and nm.
set -eu
library=$1 source_dir=$2 major=$3 have_gif=$4
shift 4

for tool in readelf nm c++filt; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: no $tool"; exit 77; }
done
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

soname=$(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = "libbmp2cbm.so.$major" ] || fail "the SONAME is '$soname', not libbmp2cbm.so.$major"
readelf -d "$library" | grep -q '(NEEDED).*\[libpng' || fail "libpng is not a library it loads"
if [ "$have_gif" = ON ]; then
  readelf -d "$library" | grep -q '(NEEDED).*\[libgif' || fail "giflib is not a library it loads"
fi
for program in "$@"; do
  ! readelf -d "$program" | grep -q "(NEEDED).*\[libbmp2cbm" || fail "$(basename "$program") loads libbmp2cbm"
done
# Not even a hidden copy of a dependency's functions.
if nm --defined-only "$library" | grep -E ' (png_|DGif|EGif|Gif|inflate|deflate|crc32)'; then
  fail "the library holds functions of libpng, zlib or giflib"
fi

# What the headers promise: C functions by name, C++ ones in the namespace.
cat "$source_dir/bmp2cbm/bmp2cbm.hpp" "$source_dir/bmp2cbm/bmp2cbm.h" |
  sed -n 's/^BMP2CBM_API .*[ *]\([A-Za-z_][A-Za-z0-9_]*\)(.*/\1/p' |
  sed '/^bmp2cbm_/!s/^/bmp2cbm::/' | sort -u >"$work/promised"
# What the library exports: its defined dynamic symbols, without parameters.
nm -D --defined-only "$library" | awk '{ print $3 }' | c++filt | sed 's/(.*//' | sort -u >"$work/exported"
[ -s "$work/promised" ] || fail "no function of the headers is marked BMP2CBM_API"
if ! cmp -s "$work/promised" "$work/exported"; then
  echo "exported but not marked BMP2CBM_API in a public header (>) or marked but not exported (<):" >&2
  diff "$work/promised" "$work/exported" >&2 || true
  fail "the library exports other functions than its interfaces"
fi
echo "$soname exports the $(wc -l <"$work/promised") functions its public headers mark, and nothing else"
