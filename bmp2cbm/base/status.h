/* The exit statuses of bmp2cbm, which the C interface (bmp2cbm/c.h)
   returns too, and, in C++, the one table that gives the status of a
   failure from its category.

   Plain C up to the C++ part, so that the C interface includes it. */
#pragma once

#include "bmp2cbm/base/export.h"

enum bmp2cbm_status {
    BMP2CBM_STATUS_OK = 0,                /* converted, or done */
    BMP2CBM_STATUS_NO_ARGUMENT = 1,       /* bmp2cbm was given no file name */
    BMP2CBM_STATUS_CANNOT_READ = 2,       /* the input cannot be opened or read */
    BMP2CBM_STATUS_UNKNOWN_KIND = 3,      /* neither BMP nor PNG nor GIF (nor CBM, where one is read) */
    BMP2CBM_STATUS_NO_MEMORY = 4,
    BMP2CBM_STATUS_TRUNCATED = 5,
    BMP2CBM_STATUS_UNSUPPORTED = 6,       /* a variant that is not read */
    BMP2CBM_STATUS_TOO_LARGE = 7,
    BMP2CBM_STATUS_CORRUPT = 8,
    BMP2CBM_STATUS_TOO_MANY_COLOURS = 9,
    BMP2CBM_STATUS_WOULD_REPLACE_INPUT = 10,  /* the output name names the input */
    BMP2CBM_STATUS_WRITE_FAILED = 11,     /* the output cannot be written, or does not fit its buffer */
    BMP2CBM_STATUS_NOT_PRINTED = 12       /* the output is in place, but what bmp2cbm prints is not */
};

#ifdef __cplusplus

#include "bmp2cbm/base/reason.h"

namespace bmp2cbm {

// The status for a failure of this category: each category of loading a
// picture and of saving a file has its own; the faults of a CBM file that
// its checks name one by one, and pictures that do not match their numbers,
// are corrupt.
BMP2CBM_API bmp2cbm_status status_of(Category category);
BMP2CBM_API bmp2cbm_status status_of(Reason reason);

// The status in a few words: the text of its category ("truncated") for the
// statuses that are a category's, never null.
BMP2CBM_API const char* status_text(int status);

}  // namespace bmp2cbm

#endif
