# `cpack -G DEB` in a build tree: one Debian package holding everything
# `cmake --install` installs (both programs, their manual pages, the static
# library, its headers, the CMake package and the pkg-config file) under /usr.

set(BMP2CBM_PACKAGE_MAINTAINER "bmp2cbm maintainers <maintainers@bmp2cbm.invalid>"
  CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bmp2cbm)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${BMP2CBM_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BMP2CBM_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converts BMP, PNG and GIF pictures to compact CBM files")
set(CPACK_PACKAGE_DESCRIPTION
  "bmp2cbm reads a BMP, PNG or GIF picture and writes a CBM file: the palette
entries the picture uses as 6-bit RGB, and its pixels as runs of equal
indices. cbm2bmp checks a CBM file and shows it as an 8-bit BMP picture.
.
The package also holds the codec as a static C++ library, libbmp2cbm.a,
with its headers, a CMake package (find_package(bmp2cbm)) and a pkg-config
file (bmp2cbm.pc).")

# Statically linked programs need no other package. A build with the shared
# runtime lists the packages of its libraries, when dpkg-shlibdeps is there
# to find them.
if(BMP2CBM_STATIC_RUNTIME AND BMP2CBM_CAN_LINK_STATIC)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
else()
  find_program(BMP2CBM_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(BMP2CBM_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    message(STATUS "bmp2cbm: no dpkg-shlibdeps; the Debian package of this shared-runtime build names no dependencies")
  endif()
endif()

include(CPack)
