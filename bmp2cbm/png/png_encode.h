// Encoding a ViewImage as the bytes of an 8-bit palette PNG file, with
// libpng.
//
// The file holds IHDR (colour type 3, 8 bits, not interlaced), a PLTE of the
// first table_size palette entries, each 6-bit component widened with
// to_8_bits so that 63 becomes 255, the IDAT chunks of the rows, top row
// first, and IEND; nothing else. A PNG holds no picture without pixels, so
// a width or height of 0 is refused (Reason::png_empty_picture).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

// The bytes of the PNG file for image, with a PLTE of its colour_count
// entries (encode_png in the public header, which adds the out-of-memory
// boundary). On failure bytes is left empty.
Reason serialize_png(const ViewImage& image, std::vector<std::uint8_t>& bytes);

}  // namespace bmp2cbm
