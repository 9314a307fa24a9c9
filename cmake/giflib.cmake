# GIF pictures are read with giflib (Debian: libgif-dev), found with CMake's
# FindGIF as the target GIF::GIF. It is optional: without it the build goes
# on, decode_gif refuses every GIF as unsupported and the GIF tests skip.
#
# Sets BMP2CBM_HAVE_GIF, which bmp2cbm/version.h states as a constant.
option(BMP2CBM_WITH_GIF "Read GIF pictures with giflib (Debian: libgif-dev)" ON)

set(BMP2CBM_HAVE_GIF OFF)
if(BMP2CBM_WITH_GIF)
  find_package(GIF)
  if(GIF_FOUND)
    set(BMP2CBM_HAVE_GIF ON)
  endif()
endif()

if(BMP2CBM_HAVE_GIF)
  message(STATUS "bmp2cbm: GIF is read with giflib (${GIF_LIBRARIES})")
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
