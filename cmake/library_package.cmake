# Installs the codec as a library beside the programs: libbmp2cbm.a, its
# public headers under include/bmp2cbm/, a CMake package
# (find_package(bmp2cbm CONFIG) gives bmp2cbm::bmp2cbm) and a pkg-config file
# (bmp2cbm.pc). The headers are the library's file sets (bmp2cbm/CMakeLists.txt).

include(CMakePackageConfigHelpers)

# bmp2cbm_gif carries giflib's library (or nothing, without GIF) to the
# library's users, so it is exported with it.
install(TARGETS bmp2cbm_library bmp2cbm_gif EXPORT bmp2cbmTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILE_SET generated_headers DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The libraries the archive needs at link time, for the CMake package and for
# pkg-config. libpng and zlib come in once the library links their targets;
# giflib has no pkg-config file everywhere, so it is named directly.
get_target_property(bmp2cbm_links bmp2cbm_library LINK_LIBRARIES)
if(NOT bmp2cbm_links)
  set(bmp2cbm_links "")
endif()
set(BMP2CBM_FIND_DEPENDENCIES "")
set(bmp2cbm_pc_requires "")
set(bmp2cbm_pc_libs "")
if("PNG::PNG" IN_LIST bmp2cbm_links)
  list(APPEND bmp2cbm_pc_requires libpng)
endif()
if("ZLIB::ZLIB" IN_LIST bmp2cbm_links OR "PNG::PNG" IN_LIST bmp2cbm_links)
  string(APPEND BMP2CBM_FIND_DEPENDENCIES "find_dependency(ZLIB)\n")
  list(APPEND bmp2cbm_pc_requires zlib)
endif()
if("PNG::PNG" IN_LIST bmp2cbm_links)
  string(APPEND BMP2CBM_FIND_DEPENDENCIES "find_dependency(PNG)\n")
endif()
if(BMP2CBM_HAVE_GIF)
  list(APPEND bmp2cbm_pc_libs -lgif)
endif()

set(bmp2cbm_install_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/bmp2cbm)
install(EXPORT bmp2cbmTargets NAMESPACE bmp2cbm:: DESTINATION ${bmp2cbm_install_cmake_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/bmp2cbmConfig.cmake.in
  ${PROJECT_BINARY_DIR}/bmp2cbmConfig.cmake
  INSTALL_DESTINATION ${bmp2cbm_install_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/bmp2cbmConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/bmp2cbmConfig.cmake ${PROJECT_BINARY_DIR}/bmp2cbmConfigVersion.cmake
  DESTINATION ${bmp2cbm_install_cmake_dir})

# The pkg-config file names its prefix relative to its own folder, so an
# installed tree can be moved (or packaged) as a whole.
set(bmp2cbm_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH BMP2CBM_PC_PREFIX_FROM_PC_DIR /${bmp2cbm_pc_dir} /)
string(REGEX REPLACE "/$" "" BMP2CBM_PC_PREFIX_FROM_PC_DIR "${BMP2CBM_PC_PREFIX_FROM_PC_DIR}")
set(BMP2CBM_PC_PRIVATE "")
if(bmp2cbm_pc_requires)
  list(JOIN bmp2cbm_pc_requires ", " requires)
  string(APPEND BMP2CBM_PC_PRIVATE "Requires.private: ${requires}\n")
endif()
if(bmp2cbm_pc_libs)
  list(JOIN bmp2cbm_pc_libs " " libs)
  string(APPEND BMP2CBM_PC_PRIVATE "Libs.private: ${libs}\n")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/bmp2cbm.pc.in ${PROJECT_BINARY_DIR}/bmp2cbm.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/bmp2cbm.pc DESTINATION ${bmp2cbm_pc_dir})
