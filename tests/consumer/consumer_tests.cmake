# The consumer project (tests/consumer) built against this build: from its
# installed package and with the source tree as a subproject, with libpng
# found before and after bmp2cbm. They run bmp2cbm in its tool mode
# (bmp2cbm -q -o FILE -- PICTURE) and report a bmp2cbm without it as
# skipped; the label tool_mode selects them (ctest -L tool_mode).
foreach(mode IN ITEMS installed subproject)
  foreach(png_order IN ITEMS before after)
    add_test(NAME consumer_${mode}_png_${png_order}
      COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/consumer_test.sh ${mode} ${png_order} ${PROJECT_BINARY_DIR}
              ${PROJECT_SOURCE_DIR} ${BMP2CBM_HAVE_GIF})
    set_tests_properties(consumer_${mode}_png_${png_order} PROPERTIES
      SKIP_RETURN_CODE 77 LABELS tool_mode ENVIRONMENT "${build_tools}")
  endforeach()
endforeach()
