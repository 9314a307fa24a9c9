// Reading and encoding a picture as bmp2cbm converts it, up to the file it
// writes: the conversion and --check share it, so that --check says what a
// conversion gives.
#pragma once

#include <cstdint>
#include <string>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

struct EncodedPicture {
    std::uint16_t width = 0;  // the picture's, also when only its palette is stored
    std::uint16_t height = 0;
    bmp2cbm::CbmImage cbm;
    std::uint32_t encoded_length = 0;  // what bmp2cbm prints
};

// Loads the picture at input and encodes it into encoded: the reason of the
// first failure, or Reason::ok. The decoded picture is freed before it
// returns.
bmp2cbm::Reason load_and_encode(const std::string& input, EncodedPicture& encoded);
