// The in-memory conversion of one picture file of any kind (decode_picture,
// encode_cbm, serialize_cbm), as the program does it, checked against what
// the decoders, the encoder and the CBM format promise. Shared by the damage
// tests and the fuzz targets: any input at all must end in a reason that
// decoding bytes can give, and every CBM file made must be valid and show
// the picture that was decoded.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bmp2cbm/base/code_path_internal.h"
#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"
#include "support/cbm_validity.h"

enum ConversionFault : std::uint8_t {
    CONVERSION_SOUND = 0,
    FAULT_UNDOCUMENTED_LOAD_REASON = 1,    // a reason decoding bytes in memory cannot give
    FAULT_IMAGE_FILLED_ON_FAILURE = 2,     // a failed decode left something in the record
    FAULT_IMAGE_BLOCKS_WRONG = 3,          // pixels not width x height, or palette not 256 entries
    FAULT_IMAGE_TOO_LARGE = 4,             // more than 65,535 pixels loaded
    FAULT_IMAGE_COMPONENT_ABOVE_63 = 5,
    FAULT_ENCODE_REFUSED_IMAGE = 6,        // encode_cbm rejected a record the reader filled
    FAULT_CBM_FILLED_ON_FAILURE = 7,       // a failed build left something in the record
    FAULT_ENCODED_LENGTH_WRONG = 8,        // not two bytes for each run of at most 255 equal pixels
    FAULT_CBM_INVALID = 9,                 // the bytes break a rule of the format: see cbm_fault
    FAULT_CBM_SHOWS_ANOTHER_PICTURE = 10,  // header, palette or runs do not give the decoded picture
    FAULT_COLOURS_WRONGLY_REFUSED = 11,    // encode_cbm refused a picture of fewer than 256 distinct colours
    FAULT_SERIALIZE_REFUSED_RECORD = 12,   // serialize_cbm refused a record encode_cbm made
};

const char* conversion_fault_text(ConversionFault fault);

struct ConversionCheck {
    bmp2cbm::Reason decoded = bmp2cbm::Reason::ok;
    bmp2cbm::Reason encoded = bmp2cbm::Reason::ok;  // set only when decoded is ok
    ConversionFault fault = CONVERSION_SOUND;
    CbmFault cbm_fault = CBM_VALID;
    bmp2cbm::IndexedImage image;    // as decoded
    std::vector<std::uint8_t> cbm;  // the CBM file, when one was built
};

ConversionCheck check_conversion(std::span<const std::uint8_t> picture,
                                 bmp2cbm::CodePath path = bmp2cbm::code_path());

// One line naming the reasons and the fault, for failure messages.
std::string describe(const ConversionCheck& check);
