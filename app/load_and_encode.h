// Reading and encoding a picture as bmp2cbm converts it, up to the file it
// writes: the conversion and --check share it, so that --check says what a
// conversion gives.
#pragma once

#include <string>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

struct EncodedPicture {
    bmp2cbm::CbmImage cbm;
    bmp2cbm::Conversion conversion;  // the picture's size, also when only its palette is stored; the length printed
};

// Reads the picture at input whole and converts it with the default
// options: the reason of the first failure, or Reason::ok.
bmp2cbm::Reason load_and_encode(const std::string& input, EncodedPicture& encoded);
