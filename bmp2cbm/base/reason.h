// How loading a picture ended, for every kind of picture that is read.
#pragma once

#include <cstdint>

namespace bmp2cbm {

enum LoadStatus : std::uint8_t {
    LOAD_OK = 0,
    LOAD_OPEN_FAILED = 1,       // the file cannot be opened or read
    LOAD_UNKNOWN_KIND = 2,      // not a BMP, PNG or GIF file (a decoder: not its own kind)
    LOAD_NO_MEMORY = 3,
    LOAD_TRUNCATED = 4,         // the file ends before a byte the picture needs
    LOAD_UNSUPPORTED = 5,       // a valid file of a kind or variant that is not read
    LOAD_TOO_LARGE = 6,         // outside the 16-bit data model, or needing bytes past the kind's extent
    LOAD_CORRUPT = 7,           // fields that contradict each other or the format
    LOAD_TOO_MANY_COLOURS = 8,  // a direct-colour picture with more than 255 colours
};

const char* load_status_text(LoadStatus status);

}  // namespace bmp2cbm
