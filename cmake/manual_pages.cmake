# The manual pages of both programs, configured so that their footer gives
# the project's version and their SEE ALSO the folder README.md is installed
# in, and installed compressed (cmake/compressed.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/compressed.cmake)

set(bmp2cbm_manual_pages "")
foreach(page IN ITEMS bmp2cbm.1 cbm2bmp.1 cbm.5)
  configure_file(man/${page} ${PROJECT_BINARY_DIR}/man/${page} @ONLY)
  bmp2cbm_compressed(${PROJECT_BINARY_DIR}/man/${page} installed_page)
  list(APPEND bmp2cbm_manual_pages ${installed_page})
  string(REGEX REPLACE ".*[.]" "man" section ${page})  # cbm.5 goes to man5
  install(FILES ${installed_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/${section} COMPONENT programs)
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${bmp2cbm_manual_pages})
install(FILES README.md docs/cbm-format.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT programs)
