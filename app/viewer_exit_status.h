// The exit statuses of cbm2bmp. A failed load ends with the loader's status
// plus one, so every reason has its own number.
#pragma once

#include "bmp2cbm/cbm/cbm_decode.h"

enum ViewerExitStatus : int {
    VIEWER_EXIT_WRITTEN = 0,
    VIEWER_EXIT_MISSING_ARGUMENT = 1,
    VIEWER_EXIT_LOAD_FAILED_BASE = 1,  // + CbmReadStatus: 2 to 12
    VIEWER_EXIT_WOULD_REPLACE_INPUT = 13,
    VIEWER_EXIT_WRITE_FAILED = 14,
    VIEWER_EXIT_NO_PICTURE = 15,  // a checked file gave no picture: an internal fault
    VIEWER_EXIT_EMPTY_PNG = 16,   // an empty picture (width or height 0) for a PNG output, which cannot hold it
};

constexpr int viewer_exit_status_for(bmp2cbm::CbmReadStatus status)
{
    return int{VIEWER_EXIT_LOAD_FAILED_BASE} + int{status};
}
