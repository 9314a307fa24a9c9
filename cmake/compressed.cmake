# bmp2cbm_compressed(FILE RESULT): builds FILE.gz as gzip -9n makes it, at
# the highest compression and with no file name or time stamp inside, so
# that every build gives the same bytes, and sets RESULT to its path;
# without gzip, RESULT is FILE itself. The caller makes a target that
# depends on RESULT.
find_program(BMP2CBM_GZIP gzip)

function(bmp2cbm_compressed file result)
  if(NOT BMP2CBM_GZIP)
    set(${result} ${file} PARENT_SCOPE)
    return()
  endif()
  get_filename_component(directory ${file} DIRECTORY)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND ${BMP2CBM_GZIP} -9nkf ${name}
    DEPENDS ${file}
    WORKING_DIRECTORY ${directory}
    VERBATIM)
  set(${result} ${file}.gz PARENT_SCOPE)
endfunction()
