# GIF pictures are read with giflib (Debian: libgif-dev), linked statically
# when its static library is there. It is optional: without it the build goes
# on, decode_gif refuses every GIF as unsupported and the GIF tests skip.
#
# Defines BMP2CBM_HAVE_GIF and the interface target bmp2cbm_gif: giflib's
# header and library, and BMP2CBM_HAVE_GIF=1 or 0 for the tests.
option(BMP2CBM_WITH_GIF "Read GIF pictures with giflib (Debian: libgif-dev)" ON)

set(BMP2CBM_HAVE_GIF OFF)
if(BMP2CBM_WITH_GIF)
  find_path(BMP2CBM_GIF_INCLUDE_DIR gif_lib.h)
  find_library(BMP2CBM_GIF_LIBRARY NAMES libgif.a gif)
  if(BMP2CBM_GIF_INCLUDE_DIR AND BMP2CBM_GIF_LIBRARY)
    set(BMP2CBM_HAVE_GIF ON)
  endif()
endif()

add_library(bmp2cbm_gif INTERFACE)
if(BMP2CBM_HAVE_GIF)
  message(STATUS "bmp2cbm: GIF is read with giflib (${BMP2CBM_GIF_LIBRARY})")
  target_include_directories(bmp2cbm_gif SYSTEM INTERFACE ${BMP2CBM_GIF_INCLUDE_DIR})
  target_link_libraries(bmp2cbm_gif INTERFACE ${BMP2CBM_GIF_LIBRARY})
  target_compile_definitions(bmp2cbm_gif INTERFACE BMP2CBM_HAVE_GIF=1)
else()
  if(BMP2CBM_WITH_GIF)
    set(reason "giflib was not found; install libgif-dev (Debian) to read GIF")
  else()
    set(reason "BMP2CBM_WITH_GIF is OFF")
  endif()
  message(STATUS "bmp2cbm: GIF is left out (${reason}): GIF files are refused as unsupported")
  target_compile_definitions(bmp2cbm_gif INTERFACE BMP2CBM_HAVE_GIF=0)
endif()
