# bmp2cbm_add_assets(TARGET PICTURES picture... [OUTPUT_DIR dir]
#                    [HEADER name.h] [OPTIONS option...])
#
# Converts each picture (BMP, PNG or GIF) to a CBM file at build time with
# bmp2cbm::converter, the program bmp2cbm of this build or of the installed
# package, as
#     bmp2cbm -q OPTIONS... -o OUTPUT_DIR/NAME.cbm -- PICTURE
# one command per picture, run again only when that picture or the program
# changes. A picture that does not convert fails the build with the
# program's line on standard error ("bmp2cbm: NAME: TEXT: REASON").
#
#   TARGET      the target made: an interface library that is built by
#               default and that targets linking it are built after, with
#               the header's folder as their include directory
#   PICTURES    the pictures; relative paths are from the current source
#               folder. Each CBM file takes the picture's name with what
#               follows its last dot replaced by "cbm", as bmp2cbm names it
#   OUTPUT_DIR  where the CBM files go; relative paths are from the current
#               build folder (default: the folder TARGET in it)
#   HEADER      a C header written in OUTPUT_DIR (or at the absolute path
#               given) holding each CBM file as
#                   static const unsigned char NAME_cbm[] = { ... };
#                   static const unsigned long NAME_cbm_size = ...;
#               for programs that have no file system; NAME_cbm is the CBM
#               file's name with every character that cannot be in a C
#               identifier replaced by "_" ("cbm_" before one that would
#               begin with a digit)
#   OPTIONS     options of bmp2cbm for every picture
#
# The target's properties BMP2CBM_ASSET_FILES and BMP2CBM_ASSET_HEADER hold
# the paths of the CBM files and of the header, e.g. to install them.
function(bmp2cbm_add_assets target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "OUTPUT_DIR;HEADER" "PICTURES;OPTIONS")
  set(caller "bmp2cbm_add_assets(${target})")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${caller}: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_PICTURES)
    message(FATAL_ERROR "${caller}: no PICTURES given")
  endif()
  if(NOT TARGET bmp2cbm::converter)
    message(FATAL_ERROR "${caller} needs the program bmp2cbm as bmp2cbm::converter: add the bmp2cbm source tree "
      "with add_subdirectory, or install its programs where find_package(bmp2cbm) finds its package")
  endif()

  set(output_dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
  if(DEFINED arg_OUTPUT_DIR)
    cmake_path(ABSOLUTE_PATH arg_OUTPUT_DIR BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} NORMALIZE
      OUTPUT_VARIABLE output_dir)
  endif()
  file(MAKE_DIRECTORY ${output_dir})

  set(outputs "")
  set(identifiers "")
  set(header_entries "")
  foreach(picture IN LISTS arg_PICTURES)
    cmake_path(ABSOLUTE_PATH picture BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    cmake_path(GET picture FILENAME picture_name)
    cmake_path(GET picture STEM LAST_ONLY stem)
    set(name ${stem}.cbm)
    set(output ${output_dir}/${name})
    if(output IN_LIST outputs)
      message(FATAL_ERROR "${caller}: two pictures would write ${name}; the second is ${picture}")
    endif()
    string(MAKE_C_IDENTIFIER ${name} identifier)
    if(identifier MATCHES "^_[0-9]")
      set(identifier cbm${identifier})
    endif()
    if(identifier IN_LIST identifiers)
      message(FATAL_ERROR "${caller}: two CBM files would be named ${identifier} in the header; "
        "the second is that of ${picture}")
    endif()
    list(APPEND outputs ${output})
    list(APPEND identifiers ${identifier})
    list(APPEND header_entries "${identifier}=${output}")
    add_custom_command(OUTPUT ${output}
      COMMAND bmp2cbm::converter -q ${arg_OPTIONS} -o ${output} -- ${picture}
      DEPENDS ${picture} bmp2cbm::converter
      COMMENT "Converting ${picture_name} to ${name} with bmp2cbm"
      VERBATIM)
  endforeach()

  set(header "")
  if(DEFINED arg_HEADER)
    cmake_path(ABSOLUTE_PATH arg_HEADER BASE_DIRECTORY ${output_dir} NORMALIZE OUTPUT_VARIABLE header)
    cmake_path(GET header PARENT_PATH header_dir)
    cmake_path(GET header FILENAME header_name)
    set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/bmp2cbm_assets_header.cmake)
    add_custom_command(OUTPUT ${header}
      COMMAND ${CMAKE_COMMAND} -DBMP2CBM_HEADER=${header} -P ${script} -- ${header_entries}
      DEPENDS ${outputs} ${script}
      COMMENT "Writing ${header_name} of the CBM files"
      VERBATIM)
  endif()

  add_library(${target} INTERFACE ${outputs} ${header})
  if(header)
    target_include_directories(${target} INTERFACE ${header_dir})
  endif()
  set_target_properties(${target} PROPERTIES BMP2CBM_ASSET_FILES "${outputs}" BMP2CBM_ASSET_HEADER "${header}")
endfunction()
