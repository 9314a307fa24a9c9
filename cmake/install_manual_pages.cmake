# Run by cmake --install (cmake/manual_pages.cmake sets the variables): each
# built page in bmp2cbm_pages_dir, with its documentation folder
# (bmp2cbm_docdir, relative to the prefix unless absolute) named under
# CMAKE_INSTALL_PREFIX as this installation has it, into the folder of its
# section in bmp2cbm_mandir; compressed with bmp2cbm_gzip unless that is empty.
# file(INSTALL) adds DESTDIR and records the files in the manifest.
set(docdir "${bmp2cbm_docdir}")
if(NOT IS_ABSOLUTE "${docdir}")
  set(docdir "${CMAKE_INSTALL_PREFIX}/${docdir}")
endif()
set(mandir "${bmp2cbm_mandir}")
if(NOT IS_ABSOLUTE "${mandir}")
  set(mandir "${CMAKE_INSTALL_PREFIX}/${mandir}")
endif()

# Staged in a folder of this installation's own: installations of one
# build tree may run at once.
string(RANDOM LENGTH 16 tag)
set(staged "${bmp2cbm_pages_dir}/installing-${tag}")
file(MAKE_DIRECTORY "${staged}")
foreach(page IN LISTS bmp2cbm_page_names)
  file(READ "${bmp2cbm_pages_dir}/${page}" text)
  string(REPLACE "\n.IR ${bmp2cbm_docdir} .\n" "\n.IR ${docdir} .\n" text "${text}")
  file(WRITE "${staged}/${page}" "${text}")
  if(bmp2cbm_gzip)
    execute_process(COMMAND "${bmp2cbm_gzip}" -9nf "${staged}/${page}" COMMAND_ERROR_IS_FATAL ANY)
    set(installed "${staged}/${page}.gz")
  else()
    set(installed "${staged}/${page}")
  endif()
  # Each page into the folder of its section: cbm.5 into man5.
  string(REGEX REPLACE ".*[.]" "man" section "${page}")
  file(INSTALL DESTINATION "${mandir}/${section}" TYPE FILE FILES "${installed}")
endforeach()
file(REMOVE_RECURSE "${staged}")
