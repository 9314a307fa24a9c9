# The libraries pictures are read and written with, as the targets
# bmp2cbm_png (libpng with zlib) and, when BMP2CBM_HAVE_GIF, bmp2cbm_gif
# (giflib), and bmp2cbm_picture_libraries, the list the library links: these
# targets in the build tree, CMake's PNG::PNG and GIF::GIF where the library
# is installed (its CMake package finds them there again).
#
# With the static runtime the programs are linked fully static, so the
# static archives are linked. They are looked up under names of this
# project's own (BMP2CBM_*_ARCHIVE, BMP2CBM_*_INCLUDE_DIR): a parent project
# that uses libpng itself keeps its own PNG_LIBRARY, ZLIB_LIBRARY and
# CMAKE_FIND_LIBRARY_SUFFIXES, and still links the shared library. Without
# the static runtime, CMake's FindPNG and FindGIF choose as they would for
# any project.

# bmp2cbm_static_archive(TARGET NAME HEADER FOUND ARCHIVES archive...): the
# imported target TARGET of the first archive found, with the folder of
# HEADER as its include directory; FOUND says whether both were found.
function(bmp2cbm_static_archive target name header found_variable)
  cmake_parse_arguments(PARSE_ARGV 4 arg "" "" "ARCHIVES")
  find_library(BMP2CBM_${name}_ARCHIVE NAMES ${arg_ARCHIVES} DOC "The static ${name} library bmp2cbm links")
  find_path(BMP2CBM_${name}_INCLUDE_DIR ${header} DOC "The folder of ${header}, for bmp2cbm")
  mark_as_advanced(BMP2CBM_${name}_ARCHIVE BMP2CBM_${name}_INCLUDE_DIR)
  if(BMP2CBM_${name}_ARCHIVE AND BMP2CBM_${name}_INCLUDE_DIR)
    add_library(${target} STATIC IMPORTED)
    set_target_properties(${target} PROPERTIES
      IMPORTED_LOCATION ${BMP2CBM_${name}_ARCHIVE}
      INTERFACE_INCLUDE_DIRECTORIES ${BMP2CBM_${name}_INCLUDE_DIR})
    set(${found_variable} ON PARENT_SCOPE)
  else()
    set(${found_variable} OFF PARENT_SCOPE)
  endif()
endfunction()

if(BMP2CBM_STATIC_RUNTIME)
  bmp2cbm_static_archive(bmp2cbm_zlib ZLIB zlib.h bmp2cbm_zlib_found ARCHIVES libz.a)
  bmp2cbm_static_archive(bmp2cbm_png PNG png.h bmp2cbm_png_found ARCHIVES libpng16.a libpng.a)
  if(NOT bmp2cbm_zlib_found OR NOT bmp2cbm_png_found)
    message(FATAL_ERROR "bmp2cbm: the static libpng and zlib (libpng.a, libz.a) were not found: install "
      "libpng-dev and zlib1g-dev (Debian), or configure with -DBMP2CBM_STATIC_RUNTIME=OFF to link the shared ones")
  endif()
  set_property(TARGET bmp2cbm_png PROPERTY INTERFACE_LINK_LIBRARIES bmp2cbm_zlib m)
else()
  find_package(PNG REQUIRED)
  add_library(bmp2cbm_png INTERFACE IMPORTED)
  set_property(TARGET bmp2cbm_png PROPERTY INTERFACE_LINK_LIBRARIES PNG::PNG)
endif()
set(bmp2cbm_picture_libraries $<BUILD_INTERFACE:bmp2cbm_png> $<INSTALL_INTERFACE:PNG::PNG>)

include(${CMAKE_CURRENT_LIST_DIR}/giflib.cmake)
if(BMP2CBM_HAVE_GIF)
  list(APPEND bmp2cbm_picture_libraries $<BUILD_INTERFACE:bmp2cbm_gif> $<INSTALL_INTERFACE:GIF::GIF>)
endif()
