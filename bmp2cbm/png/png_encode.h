// Encoding an IndexedImage as the bytes of an 8-bit palette PNG file, with
// libpng.
//
// The file holds IHDR (colour type 3, 8 bits, not interlaced), a PLTE of the
// first table_size palette entries, each 6-bit component widened with
// to_8_bits so that 63 becomes 255, the IDAT chunks of the rows, top row
// first, and IEND; nothing else. A PNG holds no picture without pixels, so
// a width or height of 0 is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bmp2cbm/base/image.h"

namespace bmp2cbm {

enum PngWriteStatus : std::uint8_t {
    PNG_WRITE_OK = 0,
    PNG_WRITE_INVALID_IMAGE = 1,        // blocks that do not match the record, or over 65,535 pixels
    PNG_WRITE_EMPTY_PICTURE = 2,        // a width or height of 0, which a PNG cannot hold
    PNG_WRITE_BAD_TABLE_SIZE = 3,       // a table of no entry or more than 256
    PNG_WRITE_INDEX_OUTSIDE_TABLE = 4,  // a pixel index not below table_size
    PNG_WRITE_BAD_COMPONENT = 5,        // a component above 63 in the table's entries
    PNG_WRITE_NO_MEMORY = 6,
    PNG_WRITE_LIBPNG_FAILED = 7,        // libpng refused to write (not expected)
    PNG_WRITE_CREATE_FAILED = 8,        // the SaveStatus failures of write_file_replacing
    PNG_WRITE_WRITE_FAILED = 9,
    PNG_WRITE_REPLACE_FAILED = 10,
};

const char* png_write_status_text(PngWriteStatus status);

// The bytes of the PNG file for image, with a PLTE of table_size entries.
// On failure bytes is left empty.
PngWriteStatus serialize_png(const IndexedImage& image, std::size_t table_size, std::vector<std::uint8_t>& bytes);

}  // namespace bmp2cbm
