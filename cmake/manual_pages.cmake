# The manual pages of both programs. The pages in man/ read as they are
# (man -l man/bmp2cbm.1): their footer names the package, their SEE ALSO the
# documentation folder relative to the installation prefix. The build tree's
# copies (man/ of the build tree, which the tests read) add the project's
# version to the footer; the installed ones name the documentation folder
# under the prefix they are installed in, which cmake --install --prefix or
# DESTDIR decides only then, and are compressed (gzip -9n) where gzip is.
find_program(BMP2CBM_GZIP gzip)
mark_as_advanced(BMP2CBM_GZIP)

set(bmp2cbm_manual_page_names bmp2cbm.1 cbm2bmp.1 cbm.5)
set(bmp2cbm_manual_docdir_line "\n.IR share/doc/bmp2cbm .\n")
foreach(page IN LISTS bmp2cbm_manual_page_names)
  set(source ${PROJECT_SOURCE_DIR}/man/${page})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  string(FIND "${text}" "${bmp2cbm_manual_docdir_line}" docdir_at)
  if(NOT text MATCHES "(^|\n)\\.TH [^\n]* \"bmp2cbm\" " OR docdir_at EQUAL -1)
    message(FATAL_ERROR "bmp2cbm: man/${page} needs a .TH line naming \"bmp2cbm\" as its source and a line "
      "\".IR share/doc/bmp2cbm .\", which the build completes")
  endif()
  string(REGEX REPLACE "(^|\n)(\\.TH [^\n]* )\"bmp2cbm\" " "\\1\\2\"bmp2cbm ${PROJECT_VERSION}\" " text "${text}")
  string(REPLACE "${bmp2cbm_manual_docdir_line}" "\n.IR ${CMAKE_INSTALL_DOCDIR} .\n" text "${text}")
  # Written only when it changes, so that nothing that reads it is rebuilt.
  set(built ${PROJECT_BINARY_DIR}/man/${page})
  set(previous "")
  if(EXISTS ${built})
    file(READ ${built} previous)
  endif()
  if(NOT previous STREQUAL text)
    file(WRITE ${built} "${text}")
  endif()
endforeach()

# Installs the built pages with the documentation folder completed by the
# prefix of the installation (cmake/install_manual_pages.cmake).
function(bmp2cbm_install_manual_pages)
  install(CODE "
    set(bmp2cbm_pages_dir \"${PROJECT_BINARY_DIR}/man\")
    set(bmp2cbm_page_names \"${bmp2cbm_manual_page_names}\")
    set(bmp2cbm_docdir \"${CMAKE_INSTALL_DOCDIR}\")
    set(bmp2cbm_mandir \"${CMAKE_INSTALL_MANDIR}\")
    set(bmp2cbm_gzip \"${BMP2CBM_GZIP}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/install_manual_pages.cmake\")"
    COMPONENT programs)
endfunction()
