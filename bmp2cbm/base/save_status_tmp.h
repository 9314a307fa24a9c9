// How saving a file ended, for every kind of file that is written.
#pragma once

#include <cstdint>

namespace bmp2cbm {

enum SaveStatus : std::uint8_t {
    SAVE_OK = 0,
    SAVE_CREATE_FAILED = 1,   // no temporary file could be made beside the output
    SAVE_WRITE_FAILED = 2,    // writing or closing the temporary file failed
    SAVE_REPLACE_FAILED = 3,  // the temporary file could not be renamed into place
};

const char* save_status_text(SaveStatus status);

}  // namespace bmp2cbm
