# Installs the codec as a library beside the programs: libbmp2cbm.a, its
# public headers, a CMake package (find_package(bmp2cbm 1.1 CONFIG) gives
# bmp2cbm::bmp2cbm) and a pkg-config file (bmp2cbm.pc).
#
# The headers keep their folders under include/bmp2cbm/ (image/, bmp/, cbm/,
# ...) and name each other as "image/image_types.h", so a consumer's include
# directory is include/bmp2cbm, and bmp2cbm.h there includes them all. The
# generated headers (bmp2cbm.h, bmp2cbm_version.h) live in the build tree's
# include/ folder, which the library's users get too.

include(CMakePackageConfigHelpers)

# The public interface; every other header stays private.
set(bmp2cbm_public_headers
  bmp2cbm/base/image.h
  bmp2cbm/base/reason.h
  bmp2cbm/base/save_status_tmp.h
  bmp2cbm/base/code_path_internal.h
  bmp2cbm/loader/load_picture.h
  bmp2cbm/loader/picture_file_tmp.h
  bmp2cbm/bmp/bmp_decode.h
  bmp2cbm/bmp/bmp_encode.h
  bmp2cbm/bmp/bmp_file.h
  bmp2cbm/cbm/cbm_format.h
  bmp2cbm/cbm/cbm_encode.h
  bmp2cbm/cbm/cbm_decode.h
  bmp2cbm/cbm/cbm_file.h
  bmp2cbm/cbm/cbm_view.h
  bmp2cbm/png/png_decode.h
)
if(BMP2CBM_HAVE_GIF)
  list(APPEND bmp2cbm_public_headers bmp2cbm/gif/gif_decode.h)
endif()

set(bmp2cbm_generated_dir ${PROJECT_BINARY_DIR}/include)
configure_file(${PROJECT_SOURCE_DIR}/cmake/bmp2cbm_version.h.in ${bmp2cbm_generated_dir}/bmp2cbm/version.h @ONLY)
set(BMP2CBM_UMBRELLA_INCLUDES "")
foreach(header IN LISTS bmp2cbm_public_headers)
  string(APPEND BMP2CBM_UMBRELLA_INCLUDES "#include \"${header}\"\n")
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/bmp2cbm.h.in ${bmp2cbm_generated_dir}/bmp2cbm/bmp2cbm.h @ONLY)

set(bmp2cbm_install_include_dir ${CMAKE_INSTALL_INCLUDEDIR})
foreach(header IN LISTS bmp2cbm_public_headers)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${bmp2cbm_install_include_dir}/${folder})
endforeach()
install(FILES ${bmp2cbm_generated_dir}/bmp2cbm/bmp2cbm.h ${bmp2cbm_generated_dir}/bmp2cbm/version.h
  DESTINATION ${bmp2cbm_install_include_dir}/bmp2cbm)

# bmp2cbm_gif carries giflib's library (or nothing, without GIF) to the
# library's users, so it is exported with it.
install(TARGETS bmp2cbm_core bmp2cbm_gif EXPORT bmp2cbmTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${bmp2cbm_install_include_dir})

# The libraries the archive needs at link time, for the CMake package and for
# pkg-config. libpng and zlib come in once the library links their targets;
# giflib has no pkg-config file everywhere, so it is named directly.
get_target_property(bmp2cbm_core_links bmp2cbm_core LINK_LIBRARIES)
if(NOT bmp2cbm_core_links)
  set(bmp2cbm_core_links "")
endif()
set(BMP2CBM_FIND_DEPENDENCIES "")
set(bmp2cbm_pc_requires "")
set(bmp2cbm_pc_libs "")
if("PNG::PNG" IN_LIST bmp2cbm_core_links)
  list(APPEND bmp2cbm_pc_requires libpng)
endif()
if("ZLIB::ZLIB" IN_LIST bmp2cbm_core_links OR "PNG::PNG" IN_LIST bmp2cbm_core_links)
  string(APPEND BMP2CBM_FIND_DEPENDENCIES "find_dependency(ZLIB)\n")
  list(APPEND bmp2cbm_pc_requires zlib)
endif()
if("PNG::PNG" IN_LIST bmp2cbm_core_links)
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
