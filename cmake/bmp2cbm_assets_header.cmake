# Writes the header of bmp2cbm_add_assets() (cmake/bmp2cbm_assets.cmake):
#   cmake -DBMP2CBM_HEADER=PATH -P bmp2cbm_assets_header.cmake -- NAME=CBM_FILE...
# each CBM file as static const unsigned char NAME[] and its length as
# static const unsigned long NAME_size, twelve bytes a line.
if(NOT DEFINED BMP2CBM_HEADER)
  message(FATAL_ERROR "bmp2cbm_assets_header.cmake: BMP2CBM_HEADER is not set")
endif()

# The arguments after "--".
set(entries "")
set(after_separator OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(index RANGE ${last})
  if(after_separator)
    list(APPEND entries "${CMAKE_ARGV${index}}")
  elseif(CMAKE_ARGV${index} STREQUAL "--")
    set(after_separator ON)
  endif()
endforeach()

cmake_path(GET BMP2CBM_HEADER FILENAME header_name)
string(MAKE_C_IDENTIFIER "${header_name}" guard)
string(TOUPPER "BMP2CBM_ASSETS_${guard}" guard)
string(REPEAT "0x.., " 12 line)  # the bytes of one line (CMake's regular expressions count no repeats)
set(text "/* ${header_name}: CBM files converted by bmp2cbm at build time (bmp2cbm_add_assets). */\n")
string(APPEND text "#ifndef ${guard}\n#define ${guard}\n")
foreach(entry IN LISTS entries)
  string(FIND "${entry}" "=" equals)
  string(SUBSTRING "${entry}" 0 ${equals} name)
  math(EXPR path_at "${equals} + 1")
  string(SUBSTRING "${entry}" ${path_at} -1 path)
  file(SIZE "${path}" size)
  file(READ "${path}" bytes HEX)
  string(REGEX REPLACE "(..)" "0x\\1, " bytes "${bytes}")
  string(REGEX REPLACE "(${line})" "\\1\n" bytes "${bytes}")
  string(REPLACE " \n" "\n    " bytes "${bytes}")
  string(STRIP "${bytes}" bytes)
  string(REGEX REPLACE ",$" "" bytes "    ${bytes}")
  cmake_path(GET path FILENAME file_name)
  string(APPEND text "\n/* ${file_name} */\nstatic const unsigned char ${name}[${size}] = {\n${bytes}\n};\n"
    "static const unsigned long ${name}_size = ${size};\n")
endforeach()
string(APPEND text "\n#endif\n")
file(WRITE "${BMP2CBM_HEADER}" "${text}")
