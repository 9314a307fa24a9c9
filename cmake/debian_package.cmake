# Debian packages of a build tree, made with cpack (the deb preset builds a
# tree as Debian builds its packages: prefix /usr, the runtime linked
# shared, dpkg-buildflags; see CMakePresets.json):
#   bmp2cbm         the programs, their manual pages and README.md
#   libbmp2cbm-dev  the headers, libbmp2cbm.a, the CMake package and
#                   bmp2cbm.pc, in the multiarch library folder under /usr
#   libbmp2cbm1     libbmp2cbm.so.1, in a shared build only
# each with its copyright file and changelog. The programs' Depends come
# from the libraries they load (dpkg-shlibdeps); statically linked, they
# need none.
include(${CMAKE_CURRENT_LIST_DIR}/compressed.cmake)

set(BMP2CBM_PACKAGE_MAINTAINER "bmp2cbm maintainers <maintainers@bmp2cbm.invalid>"
  CACHE STRING "The Maintainer field of the Debian packages")

set(bmp2cbm_components programs development)
set(bmp2cbm_packages bmp2cbm libbmp2cbm-dev)
if(BUILD_SHARED_LIBS)
  list(APPEND bmp2cbm_components library)
  list(APPEND bmp2cbm_packages libbmp2cbm${PROJECT_VERSION_MAJOR})
endif()

# The copyright file: the LICENSE's copyright line and its terms, in
# Debian's machine-readable form, where Expat is the name of this MIT
# licence.
file(READ LICENSE bmp2cbm_license)
string(REGEX REPLACE "^Copyright \\(c\\) " "" BMP2CBM_COPYRIGHT_HOLDERS "${BMP2CBM_COPYRIGHT}")
string(REGEX REPLACE "^.*\nCopyright [^\n]*\n\n" "" bmp2cbm_terms "${bmp2cbm_license}")
string(STRIP "${bmp2cbm_terms}" bmp2cbm_terms)
string(REPLACE "\n\n" "\n.\n" bmp2cbm_terms "${bmp2cbm_terms}")
string(REPLACE "\n" "\n " BMP2CBM_LICENSE_TERMS " ${bmp2cbm_terms}")
configure_file(cmake/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
configure_file(cmake/debian/changelog ${PROJECT_BINARY_DIR}/debian/changelog COPYONLY)
bmp2cbm_compressed(${PROJECT_BINARY_DIR}/debian/changelog bmp2cbm_changelog)
add_custom_target(debian_changelog ALL DEPENDS ${bmp2cbm_changelog})
# In the packages only: cmake --install leaves them out.
foreach(component package IN ZIP_LISTS bmp2cbm_components bmp2cbm_packages)
  install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${bmp2cbm_changelog}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
  string(TOUPPER ${component} component)
  set(CPACK_DEBIAN_${component}_PACKAGE_NAME ${package})
endforeach()

# Stripped as Debian strips them (cpack installs with CMAKE_INSTALL_DO_STRIP):
# the programs lose the compiler's notes too, the archive its debugging
# information, and the archive keeps no time stamps or owners.
if(CMAKE_STRIP)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(program IN ITEMS bmp2cbm cbm2bmp)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\" COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()" COMPONENT programs)
  if(NOT BUILD_SHARED_LIBS)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug --remove-section=.comment --remove-section=.note
          --enable-deterministic-archives
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/libbmp2cbm.a\" COMMAND_ERROR_IS_FATAL ANY)
      endif()" COMPONENT development)
  endif()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${bmp2cbm_components})
set(CPACK_PACKAGE_NAME bmp2cbm)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Each package's description starts with its own summary. CPack would put
# the project's in front of them all unless the summary is its default.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_PACKAGE_CONTACT "${BMP2CBM_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BMP2CBM_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION "converts BMP, PNG and GIF pictures to compact CBM files
bmp2cbm reads a BMP, PNG or GIF picture and writes a CBM file: the palette
entries the picture uses as 6-bit RGB, and its pixels as runs of equal
indices. bmp2cbm --check tells what the conversion of each picture would
give, without writing anything. cbm2bmp checks a CBM file and shows it as
an 8-bit BMP or PNG picture.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "codec library of bmp2cbm, for BMP, PNG, GIF and CBM pictures
The library bmp2cbm converts with, to build programs on: it decodes BMP,
PNG and GIF pictures into palette indices, encodes them as CBM files, reads
CBM files back and writes them as BMP and PNG pictures.
.
This package holds its headers, for C++20 and for C (bmp2cbm/c.h), the
library, a CMake package (find_package(bmp2cbm)) and a pkg-config file
(bmp2cbm.pc).")
set(bmp2cbm_development_depends libpng-dev zlib1g-dev libstb-dev)
if(BMP2CBM_HAVE_GIF)
  list(APPEND bmp2cbm_development_depends libgif-dev)
endif()

if(BUILD_SHARED_LIBS)
  set(bmp2cbm_library_package "libbmp2cbm${PROJECT_VERSION_MAJOR} (= ${PROJECT_VERSION})")
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "codec library of bmp2cbm, shared
The library bmp2cbm converts with: it decodes BMP, PNG and GIF pictures
into palette indices, encodes them as CBM files, reads CBM files back and
writes them as BMP and PNG pictures.")
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS "${bmp2cbm_library_package}")
  list(APPEND bmp2cbm_development_depends "${bmp2cbm_library_package}")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/library)
endif()
list(JOIN bmp2cbm_development_depends ", " CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS)

# Linked shared, the programs depend on the packages of the libraries they
# load, which dpkg-shlibdeps finds.
if(NOT (BMP2CBM_STATIC_RUNTIME AND BMP2CBM_CAN_LINK_STATIC))
  find_program(BMP2CBM_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(BMP2CBM_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    message(STATUS "bmp2cbm: no dpkg-shlibdeps; the Debian packages of this shared-runtime build name no libraries")
  endif()
endif()

include(CPack)
