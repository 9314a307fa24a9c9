// The exit statuses of both programs, and each program's one table from the
// reason of a failure to its status.
#pragma once

#include "bmp2cbm/base/reason.h"

enum ConverterExit : int {
    CONVERTER_EXIT_OK = 0,                   // converted, or done
    CONVERTER_EXIT_NO_ARGUMENT = 1,          // no file name
    CONVERTER_EXIT_CANNOT_READ = 2,          // the input cannot be opened or read
    CONVERTER_EXIT_UNKNOWN_KIND = 3,         // neither BMP nor PNG nor GIF
    CONVERTER_EXIT_NO_MEMORY = 4,
    CONVERTER_EXIT_TRUNCATED = 5,
    CONVERTER_EXIT_UNSUPPORTED = 6,          // a variant that is not read
    CONVERTER_EXIT_TOO_LARGE = 7,
    CONVERTER_EXIT_CORRUPT = 8,
    CONVERTER_EXIT_TOO_MANY_COLOURS = 9,
    CONVERTER_EXIT_WOULD_REPLACE_INPUT = 10,  // the output name names the input
    CONVERTER_EXIT_WRITE_FAILED = 11,        // the output cannot be written
    CONVERTER_EXIT_NOT_PRINTED = 12,         // the output is in place, but what bmp2cbm prints is not
    // Tool mode (options) only.
    CONVERTER_EXIT_USAGE = 13,               // an unknown option, a missing or wrong value, options that clash
    CONVERTER_EXIT_RUNS_NOT_STORED = 14,     // --need-pixels, and the runs would not be stored
    CONVERTER_EXIT_OUTPUT_COLLISION = 15,    // an earlier picture of the run writes the same output
    CONVERTER_EXIT_NOT_AS_ASKED = 16,        // the picture cannot be converted as the options ask
    CONVERTER_EXIT_BAD_PALETTE = 17,         // the --palette file cannot be used
};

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
    VIEWER_EXIT_NO_PICTURE = 15,   // a checked file gave no picture: an internal fault
    VIEWER_EXIT_EMPTY_PNG = 16,    // an empty picture for a PNG output, which cannot hold it
    VIEWER_EXIT_OUTPUT_KIND = 17,  // an output name that ends neither in .bmp nor in .png, and is not "-"
    VIEWER_EXIT_USAGE = 18,        // an unknown option, or no file to check
};

// bmp2cbm's status for a reason: each category of loading a picture and of
// saving a file has its own; a record or argument the library refuses is
// corrupt.
ConverterExit converter_exit_for(bmp2cbm::Reason reason);

// bmp2cbm's status in a few words, never null ("truncated").
const char* converter_exit_text(int status);

// cbm2bmp's status for a reason that loading a CBM file, making its picture
// or saving it gave: each fault of a CBM file's content has its own.
ViewerExit viewer_exit_for(bmp2cbm::Reason reason);

// cbm2bmp's status in a few words, never null ("truncated").
const char* viewer_exit_text(int status);
