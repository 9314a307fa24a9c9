// The exit statuses of both programs, and the tables that give the status
// of a failure from its category. bmp2cbm's are the library's, which its C
// interface returns too (bmp2cbm/base/status.h); cbm2bmp's are its own.
#pragma once

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/status.h"

enum ViewerExit : int {
    VIEWER_EXIT_WRITTEN = 0,
    VIEWER_EXIT_MISSING_ARGUMENT = 1,
    VIEWER_EXIT_CANNOT_READ = 2,
    VIEWER_EXIT_NO_MEMORY = 3,
    VIEWER_EXIT_NOT_CBM = 4,
    VIEWER_EXIT_TRUNCATED = 5,
    VIEWER_EXIT_BYTES_TO_SPARE = 6,
    VIEWER_EXIT_TOO_LARGE = 7,
    VIEWER_EXIT_ODD_LENGTH = 8,
    VIEWER_EXIT_BAD_COMPONENT = 9,
    VIEWER_EXIT_BAD_INDEX = 10,
    VIEWER_EXIT_ZERO_RUN = 11,
    VIEWER_EXIT_RUN_TOTAL = 12,
    VIEWER_EXIT_WOULD_REPLACE_INPUT = 13,
    VIEWER_EXIT_WRITE_FAILED = 14,
    VIEWER_EXIT_NO_PICTURE = 15,  // a checked file gave no picture: an internal fault
    VIEWER_EXIT_EMPTY_PNG = 16,   // an empty picture for a PNG output, which cannot hold it
    VIEWER_EXIT_OUTPUT_KIND = 17,  // an output name that ends neither in .bmp nor in .png, and is not "-"
};

// cbm2bmp's status for a reason that loading a CBM file, making its picture
// or saving it gave.
inline int viewer_exit_for(bmp2cbm::Reason reason)
{
    using bmp2cbm::Category;
    switch (bmp2cbm::category_of(reason)) {
    case Category::ok: return VIEWER_EXIT_WRITTEN;
    case Category::open_failed: return VIEWER_EXIT_CANNOT_READ;
    case Category::no_memory: return VIEWER_EXIT_NO_MEMORY;
    case Category::unknown_kind: return VIEWER_EXIT_NOT_CBM;
    case Category::truncated: return VIEWER_EXIT_TRUNCATED;
    case Category::corrupt: return VIEWER_EXIT_BYTES_TO_SPARE;
    case Category::too_large: return VIEWER_EXIT_TOO_LARGE;
    case Category::cbm_odd_length: return VIEWER_EXIT_ODD_LENGTH;
    case Category::cbm_bad_component: return VIEWER_EXIT_BAD_COMPONENT;
    case Category::cbm_bad_index: return VIEWER_EXIT_BAD_INDEX;
    case Category::cbm_zero_run: return VIEWER_EXIT_ZERO_RUN;
    case Category::cbm_run_total: return VIEWER_EXIT_RUN_TOTAL;
    case Category::save_failed: return VIEWER_EXIT_WRITE_FAILED;
    case Category::no_pixels: return VIEWER_EXIT_EMPTY_PNG;
    // A picture made from a checked record, or a reason of pictures only.
    case Category::invalid_picture:
    case Category::unsupported:
    case Category::too_many_colours: return VIEWER_EXIT_NO_PICTURE;
    }
    return VIEWER_EXIT_NO_PICTURE;
}
