# Run by cmake --install (cmake/manual_pages.cmake sets the variables): each
# built page in bmp2cbm_pages_dir, with its documentation folder
# (bmp2cbm_docdir, relative to the prefix unless absolute) named under
# CMAKE_INSTALL_PREFIX as this installation has it, into man1 of
# bmp2cbm_mandir; compressed with bmp2cbm_gzip unless that is empty.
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
set(installed "")
foreach(page IN LISTS bmp2cbm_page_names)
  file(READ "${bmp2cbm_pages_dir}/${page}" text)
  string(REPLACE "\n.IR ${bmp2cbm_docdir} .\n" "\n.IR ${docdir} .\n" text "${text}")
  file(WRITE "${staged}/${page}" "${text}")
  if(bmp2cbm_gzip)
    execute_process(COMMAND "${bmp2cbm_gzip}" -9nf "${staged}/${page}" COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND installed "${staged}/${page}.gz")
  else()
    list(APPEND installed "${staged}/${page}")
  endif()
endforeach()
file(INSTALL DESTINATION "${mandir}/man1" TYPE FILE FILES ${installed})
file(REMOVE_RECURSE "${staged}")
