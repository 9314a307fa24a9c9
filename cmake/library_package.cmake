# Installs the codec as a library beside the programs: libbmp2cbm.a (or,
# with BUILD_SHARED_LIBS, libbmp2cbm.so.1 and its link), its public headers
# under include/bmp2cbm/, a CMake package (find_package(bmp2cbm CONFIG)
# gives bmp2cbm::bmp2cbm) and a pkg-config file (bmp2cbm.pc). The headers are
# the library's file sets (bmp2cbm/CMakeLists.txt).
#
# Nothing installed names a path of the build machine: the CMake package
# finds libpng, zlib and giflib again where it is used, through CMake's own
# FindPNG, FindZLIB and FindGIF, and both it and bmp2cbm.pc name their
# prefix relative to their own folder, so an installed tree can be moved
# (or packaged) as a whole.
#
# Components: the shared library is "library", everything needed to build
# against the library "development".
#
# With CMAKE_POSITION_INDEPENDENT_CODE=ON the archive is position-independent
# too, so that it can be linked into a shared object (a plugin, a Python
# extension); debian/rules builds it so beside the shared library.

include(CMakePackageConfigHelpers)

if(CMAKE_POSITION_INDEPENDENT_CODE)
  set_target_properties(bmp2cbm_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()

install(TARGETS bmp2cbm_library EXPORT bmp2cbmTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT development
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development
  FILE_SET generated_headers DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

# The libraries the library links. An archive needs them at every link of
# a user's program; a shared library names them itself, so they matter only
# to a user who links everything statically.
set(BMP2CBM_FIND_DEPENDENCIES "find_dependency(ZLIB)\nfind_dependency(PNG)\n")
set(bmp2cbm_pc_requires "libpng, zlib, stb")  # stb: the resampler of --fit-size
set(bmp2cbm_pc_libs "")
if(BMP2CBM_HAVE_GIF)
  string(APPEND BMP2CBM_FIND_DEPENDENCIES "find_dependency(GIF)\n")
  list(APPEND bmp2cbm_pc_libs -lgif)  # giflib has no pkg-config file everywhere
endif()
# A C program links the library with the C compiler, which adds no C++
# runtime: the libraries the C++ compiler links beyond the C compiler's.
set(bmp2cbm_cxx_runtime ${CMAKE_CXX_IMPLICIT_LINK_LIBRARIES})
list(REMOVE_ITEM bmp2cbm_cxx_runtime ${CMAKE_C_IMPLICIT_LINK_LIBRARIES})
list(REMOVE_DUPLICATES bmp2cbm_cxx_runtime)
list(TRANSFORM bmp2cbm_cxx_runtime PREPEND -l)
list(APPEND bmp2cbm_pc_libs ${bmp2cbm_cxx_runtime})
list(JOIN bmp2cbm_pc_libs " " bmp2cbm_pc_libs)

set(bmp2cbm_install_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/bmp2cbm)
install(EXPORT bmp2cbmTargets NAMESPACE bmp2cbm:: DESTINATION ${bmp2cbm_install_cmake_dir} COMPONENT development)
# The converter, bmp2cbm::converter, goes with the programs: the package
# defines it where bmp2cbm is installed too. bmp2cbm_add_assets() and the
# header it writes come with the package.
install(EXPORT bmp2cbmConverterTargets NAMESPACE bmp2cbm:: DESTINATION ${bmp2cbm_install_cmake_dir} COMPONENT programs)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/bmp2cbm_assets.cmake ${PROJECT_SOURCE_DIR}/cmake/bmp2cbm_assets_header.cmake
  DESTINATION ${bmp2cbm_install_cmake_dir} COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/bmp2cbmConfig.cmake.in
  ${PROJECT_BINARY_DIR}/bmp2cbmConfig.cmake
  INSTALL_DESTINATION ${bmp2cbm_install_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/bmp2cbmConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/bmp2cbmConfig.cmake ${PROJECT_BINARY_DIR}/bmp2cbmConfigVersion.cmake
  DESTINATION ${bmp2cbm_install_cmake_dir} COMPONENT development)

# pkg-config --cflags --libs bmp2cbm links as it is, without --static, so
# the libraries an archive needs are in its public fields; a shared build
# puts them in the private ones.
set(bmp2cbm_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH BMP2CBM_PC_PREFIX_FROM_PC_DIR /${bmp2cbm_pc_dir} /)
string(REGEX REPLACE "/$" "" BMP2CBM_PC_PREFIX_FROM_PC_DIR "${BMP2CBM_PC_PREFIX_FROM_PC_DIR}")
if(BUILD_SHARED_LIBS)
  set(BMP2CBM_PC_REQUIRES "Requires.private: ${bmp2cbm_pc_requires}")
  set(BMP2CBM_PC_LIBS "Libs: -L\${libdir} -lbmp2cbm\nLibs.private: ${bmp2cbm_pc_libs}")
else()
  set(BMP2CBM_PC_REQUIRES "Requires: ${bmp2cbm_pc_requires}")
  set(BMP2CBM_PC_LIBS "Libs: -L\${libdir} -lbmp2cbm ${bmp2cbm_pc_libs}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/bmp2cbm.pc.in ${PROJECT_BINARY_DIR}/bmp2cbm.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/bmp2cbm.pc DESTINATION ${bmp2cbm_pc_dir} COMPONENT development)
