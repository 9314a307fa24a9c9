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

#include "bmp2cbm/base/export.h"
#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

// The bytes of the BMP file for image, with a colour table of table_size
// entries. On failure bytes is left empty.
BMP2CBM_API Reason serialize_bmp(const IndexedImage& image, std::size_t table_size, std::vector<std::uint8_t>& bytes);

}  // namespace bmp2cbm
