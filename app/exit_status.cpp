/*
 * Turns a library Reason into the exit status of either program, and a status into a few words.
 * Each mapping works in two stages: a first switch picks out the reasons that have a status of
 * their own, and the rest are grouped by category_of and mapped by category. The programs number
 * their statuses differently, so a status must be put into words by the function of the same
 * program: 4 is "out of memory" for bmp2cbm but "not a CBM file" for cbm2bmp.
 */
#include "app/exit_status.h"

using bmp2cbm::Category;
using bmp2cbm::Reason;

// Reason::bad_tile_size is caught by the first switch and gives 16; a reason not listed there
// whose category is truncated passes on to the second and gives 5.
ConverterExit converter_exit_for(Reason reason)
{
    // These reasons must be tested before their category: no category leads to 14, 15, 16 or 17,
    // so a reason dropped from this switch would end under a broader status.
    switch (reason) {
    case Reason::runs_not_stored: return CONVERTER_EXIT_RUNS_NOT_STORED;
    case Reason::output_collision: return CONVERTER_EXIT_OUTPUT_COLLISION;
    case Reason::key_colour_in_picture:
    case Reason::colour_not_in_palette:
    case Reason::no_such_frame:
    case Reason::bad_tile_size: return CONVERTER_EXIT_NOT_AS_ASKED;
    case Reason::palette_too_large:
    case Reason::palette_file_unreadable:
    case Reason::palette_key_mismatch: return CONVERTER_EXIT_BAD_PALETTE;
    default: break;
    }
    // Has no default, so that a compiler that checks switches over enums can point out a Category
    // added without a case here.
    switch (bmp2cbm::category_of(reason)) {
    case Category::ok: return CONVERTER_EXIT_OK;
    case Category::cannot_read: return CONVERTER_EXIT_CANNOT_READ;
    case Category::unknown_kind: return CONVERTER_EXIT_UNKNOWN_KIND;
    case Category::no_memory: return CONVERTER_EXIT_NO_MEMORY;
    case Category::truncated: return CONVERTER_EXIT_TRUNCATED;
    case Category::unsupported: return CONVERTER_EXIT_UNSUPPORTED;
    case Category::too_large: return CONVERTER_EXIT_TOO_LARGE;
    case Category::corrupt: return CONVERTER_EXIT_CORRUPT;
    case Category::too_many_colours: return CONVERTER_EXIT_TOO_MANY_COLOURS;
    case Category::cannot_write: return CONVERTER_EXIT_WRITE_FAILED;
    case Category::bad_argument: return CONVERTER_EXIT_CORRUPT;
    }
    // Reached only by a value outside the listed categories; it still gives a failure, not 0.
    return CONVERTER_EXIT_CORRUPT;
}

// Takes a plain int, so any number may be passed. It also covers 1, 10, 12 and 13, which
// converter_exit_for does not return because the program chooses them itself.
const char* converter_exit_text(int status)
{
    switch (status) {
    case CONVERTER_EXIT_OK: return "done";
    case CONVERTER_EXIT_NO_ARGUMENT: return "no file name";
    case CONVERTER_EXIT_CANNOT_READ: return "cannot read";
    case CONVERTER_EXIT_UNKNOWN_KIND: return "not a picture of a kind that is read";
    case CONVERTER_EXIT_NO_MEMORY: return "out of memory";
    case CONVERTER_EXIT_TRUNCATED: return "truncated";
    case CONVERTER_EXIT_UNSUPPORTED: return "unsupported";
    case CONVERTER_EXIT_TOO_LARGE: return "too large";
    case CONVERTER_EXIT_CORRUPT: return "corrupt";
    case CONVERTER_EXIT_TOO_MANY_COLOURS: return "too many colours";
    case CONVERTER_EXIT_WOULD_REPLACE_INPUT: return "would replace the input";
    case CONVERTER_EXIT_WRITE_FAILED: return "cannot save";
    case CONVERTER_EXIT_NOT_PRINTED: return "not printed";
    case CONVERTER_EXIT_USAGE: return "usage error";
    case CONVERTER_EXIT_RUNS_NOT_STORED: return "runs not stored";
    case CONVERTER_EXIT_OUTPUT_COLLISION: return "output written twice";
    case CONVERTER_EXIT_NOT_AS_ASKED: return "cannot convert as asked";
    case CONVERTER_EXIT_BAD_PALETTE: return "unusable palette";
    }
    return "unknown status";
}

// Works as converter_exit_for does, with its own first list: Reason::cbm_zero_run gives 11
// whatever its category is.
ViewerExit viewer_exit_for(Reason reason)
{
    switch (reason) {
    case Reason::cbm_odd_length: return VIEWER_EXIT_ODD_LENGTH;
    case Reason::cbm_bad_component: return VIEWER_EXIT_BAD_COMPONENT;
    case Reason::cbm_bad_index: return VIEWER_EXIT_BAD_INDEX;
    case Reason::cbm_zero_run: return VIEWER_EXIT_ZERO_RUN;
    case Reason::cbm_run_total: return VIEWER_EXIT_RUN_TOTAL;
    case Reason::png_empty_picture: return VIEWER_EXIT_EMPTY_PNG;
    default: break;
    }
    switch (bmp2cbm::category_of(reason)) {
    case Category::ok: return VIEWER_EXIT_WRITTEN;
    case Category::cannot_read: return VIEWER_EXIT_CANNOT_READ;
    case Category::no_memory: return VIEWER_EXIT_NO_MEMORY;
    case Category::unknown_kind: return VIEWER_EXIT_NOT_CBM;
    case Category::truncated: return VIEWER_EXIT_TRUNCATED;
    // Catches the corrupt reasons that the first switch did not name, which is why
    // viewer_exit_text words this status as plain "corrupt".
    case Category::corrupt: return VIEWER_EXIT_BYTES_TO_SPARE;
    case Category::too_large: return VIEWER_EXIT_TOO_LARGE;
    case Category::cannot_write: return VIEWER_EXIT_WRITE_FAILED;
    // A picture made from a checked record, or a reason of pictures only.
    case Category::bad_argument:
    case Category::unsupported:
    case Category::too_many_colours: return VIEWER_EXIT_NO_PICTURE;
    }
    return VIEWER_EXIT_NO_PICTURE;
}

// The result is a literal even for an unknown number, so check_files can build a string from it
// without testing for null.
const char* viewer_exit_text(int status)
{
    switch (status) {
    case VIEWER_EXIT_WRITTEN: return "done";
    case VIEWER_EXIT_MISSING_ARGUMENT: return "missing argument";
    case VIEWER_EXIT_CANNOT_READ: return "cannot read";
    case VIEWER_EXIT_NO_MEMORY: return "out of memory";
    case VIEWER_EXIT_NOT_CBM: return "not a CBM file";
    case VIEWER_EXIT_TRUNCATED: return "truncated";
    case VIEWER_EXIT_BYTES_TO_SPARE: return "corrupt";
    case VIEWER_EXIT_TOO_LARGE: return "too large";
    case VIEWER_EXIT_ODD_LENGTH: return "odd data length";
    case VIEWER_EXIT_BAD_COMPONENT: return "bad palette component";
    case VIEWER_EXIT_BAD_INDEX: return "bad run index";
    case VIEWER_EXIT_ZERO_RUN: return "zero run";
    case VIEWER_EXIT_RUN_TOTAL: return "wrong run total";
    case VIEWER_EXIT_WOULD_REPLACE_INPUT: return "would replace the input";
    case VIEWER_EXIT_WRITE_FAILED: return "cannot save";
    case VIEWER_EXIT_NO_PICTURE: return "no picture";
    case VIEWER_EXIT_EMPTY_PNG: return "empty picture for PNG";
    case VIEWER_EXIT_OUTPUT_KIND: return "unknown output kind";
    case VIEWER_EXIT_USAGE: return "usage error";
    }
    return "unknown status";
}
