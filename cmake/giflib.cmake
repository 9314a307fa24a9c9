# GIF pictures are read with giflib (Debian: libgif-dev), as the target
# bmp2cbm_gif: its static archive with the static runtime
# (cmake/picture_libraries.cmake), else CMake's FindGIF and GIF::GIF. It is
# optional: without it the build goes on, decode_gif refuses every GIF as
# unsupported and the GIF tests skip.
#
# Sets BMP2CBM_HAVE_GIF, which bmp2cbm/version.h states as a constant.
option(BMP2CBM_WITH_GIF "Read GIF pictures with giflib (Debian: libgif-dev)" ON)

set(BMP2CBM_HAVE_GIF OFF)
if(BMP2CBM_WITH_GIF)
  if(BMP2CBM_STATIC_RUNTIME)
    bmp2cbm_static_archive(bmp2cbm_gif GIF gif_lib.h BMP2CBM_HAVE_GIF ARCHIVES libgif.a)
    set(bmp2cbm_gif_library ${BMP2CBM_GIF_ARCHIVE})
  else()
    find_package(GIF)
    if(GIF_FOUND)
      set(BMP2CBM_HAVE_GIF ON)
      add_library(bmp2cbm_gif INTERFACE IMPORTED)
      set_property(TARGET bmp2cbm_gif PROPERTY INTERFACE_LINK_LIBRARIES GIF::GIF)
      set(bmp2cbm_gif_library ${GIF_LIBRARIES})
    endif()
  endif()
endif()

if(BMP2CBM_HAVE_GIF)
  message(STATUS "bmp2cbm: GIF is read with giflib (${bmp2cbm_gif_library})")
  set(BMP2CBM_HAVE_GIF_VALUE 1)
else()
  if(BMP2CBM_WITH_GIF)
    set(reason "giflib was not found; install libgif-dev (Debian) to read GIF")
  else()
    set(reason "BMP2CBM_WITH_GIF is OFF")
  endif()
  message(STATUS "bmp2cbm: GIF is left out (${reason}): GIF files are refused as unsupported")
  set(BMP2CBM_HAVE_GIF_VALUE 0)
endif()
