# With BMP2CBM_DPKG_BUILDFLAGS (the deb preset), the project is compiled and
# linked with the flags dpkg-buildflags gives, as Debian builds its
# packages: optimisation, debugging information (which cpack strips) and
# hardening. They come after the project's own.
option(BMP2CBM_DPKG_BUILDFLAGS "Compile and link with the flags of dpkg-buildflags, as Debian packages are built" OFF)
if(BMP2CBM_DPKG_BUILDFLAGS)
  find_program(BMP2CBM_DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags REQUIRED)
  foreach(kind IN ITEMS CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    # Run in the source tree, which the flags map to "." in debugging
    # information, as in a Debian source package.
    execute_process(COMMAND ${BMP2CBM_DPKG_BUILDFLAGS_PROGRAM} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE bmp2cbm_dpkg_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  string(APPEND CMAKE_C_FLAGS " ${bmp2cbm_dpkg_CPPFLAGS} ${bmp2cbm_dpkg_CFLAGS}")
  string(APPEND CMAKE_CXX_FLAGS " ${bmp2cbm_dpkg_CPPFLAGS} ${bmp2cbm_dpkg_CXXFLAGS}")
  foreach(linker IN ITEMS EXE SHARED MODULE)
    string(APPEND CMAKE_${linker}_LINKER_FLAGS " ${bmp2cbm_dpkg_LDFLAGS}")
  endforeach()
endif()
