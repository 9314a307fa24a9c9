// Encoding an IndexedImage as the bytes of an 8-bit BMP file that every
// viewer opens.
//
// The file is the plainest kind: the 14-byte file header, the 40-byte info
// header (8 bits per pixel, uncompressed, positive height, 2835 pixels per
// metre, the colour count set to the table's size), a colour table of blue,
// green, red and a zero byte, then the rows bottom row first, each padded
// with zeros to a multiple of 4 bytes. The 6-bit palette components are
// widened to 8 bits with to_8_bits, so 63 becomes 255.
//
// The table holds the first table_size entries of the palette. A colour
// count of 0 would mean 256 entries to a reader, so a table_size of 0 (only
// possible for a picture without pixels) writes one black entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bmp2cbm/base/image.h"

namespace bmp2cbm {

inline constexpr std::size_t bmp_file_header_size = 14;
inline constexpr std::size_t bmp_info_header_size = 40;

enum BmpWriteStatus : std::uint8_t {
    BMP_WRITE_OK = 0,
    BMP_WRITE_INVALID_IMAGE = 1,        // blocks that do not match the record, or over 65,535 pixels
    BMP_WRITE_BAD_TABLE_SIZE = 2,       // a table of more than 256 entries
    BMP_WRITE_INDEX_OUTSIDE_TABLE = 3,  // a pixel index not below table_size
    BMP_WRITE_BAD_COMPONENT = 4,        // a component above 63 in the table's entries
    BMP_WRITE_CREATE_FAILED = 5,        // the SaveStatus failures of write_file_replacing
    BMP_WRITE_WRITE_FAILED = 6,
    BMP_WRITE_REPLACE_FAILED = 7,
};

const char* bmp_write_status_text(BmpWriteStatus status);

// The bytes of the BMP file for image, with a colour table of table_size
// entries. On failure bytes is left empty.
BmpWriteStatus serialize_bmp(const IndexedImage& image, std::size_t table_size, std::vector<std::uint8_t>& bytes);

}  // namespace bmp2cbm
