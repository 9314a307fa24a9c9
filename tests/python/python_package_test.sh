#!/bin/sh
# The Python package as a user installs it, against one build: the library
# installed into BUILD/python-package/prefix, the package installed there
# with pip (from a copy of python/, so that the source tree gets no build
# files), then its pytest tests, run against the build's programs and the
# test pictures of the source tree.
# Usage: python_package_test.sh CMAKE BUILD SOURCE PYTHON BMP2CBM CBM2BMP POSITION_INDEPENDENT CXXFLAGS
# Exits 77 (skipped) where the build or the machine cannot make the package.
set -eu
cmake=$1 build=$2 source=$3 python=$4 bmp2cbm=$5 cbm2bmp=$6 position_independent=$7 flags=$8

skip() {
  echo "skipped: $*"
  exit 77
}
case "$position_independent" in
  ON | on | TRUE | true | 1) ;;
  *) skip "libbmp2cbm.a is not position-independent: configure with -DCMAKE_POSITION_INDEPENDENT_CODE=ON" ;;
esac
case "$flags" in
  *-fsanitize*) skip "a library built with sanitizers cannot be loaded into Python without their runtime" ;;
esac
[ -x "$python" ] || skip "no $python"
"$python" -c 'import PIL, pytest, setuptools, pip' 2>/dev/null ||
  skip "$python lacks Pillow, pytest, setuptools or pip (python3-pil python3-pytest python3-setuptools python3-pip)"
[ -f /usr/include/pybind11/pybind11.h ] || "$python" -c 'import pybind11' 2>/dev/null || skip "no pybind11 (pybind11-dev)"
command -v pkg-config >/dev/null || skip "no pkg-config"

work=$build/python-package
rm -rf "$work"
mkdir -p "$work"
"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
cp -R "$source/python" "$work/source"
rm -rf "$work/source/build" "$work/source/src/"*.egg-info
BMP2CBM_PREFIX=$work/prefix "$python" -m pip install --quiet --no-build-isolation --no-index --no-deps --no-cache-dir \
  --target "$work/site" "$work/source"
cd "$work/source"
PYTHONPATH=$work/site BMP2CBM_PROGRAM=$bmp2cbm CBM2BMP_PROGRAM=$cbm2bmp BMP2CBM_TEST_DATA=$source/tests/data \
  exec "$python" -m pytest -q -p no:cacheprovider tests
