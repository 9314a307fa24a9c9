// Encoding a ViewImage as the bytes of a palettized BMP file that every
// viewer opens.
//
// The file is the plainest kind: the 14-byte file header, the 40-byte info
// header (uncompressed, positive height, 2835 pixels per metre, the colour
// count set to the table's size), a colour table of blue, green, red and a
// zero byte, then the rows bottom row first, each padded with zeros to a
// multiple of 4 bytes. The 6-bit palette components are widened to 8 bits
// with to_8_bits, so 63 becomes 255.
//
// The table holds the first colour_count entries of the palette, exactly as
// many as that, and the pixels take the fewest bits a table of that size
// needs among those every reader takes: 1 bit for up to 2 entries, 4 for up
// to 16, else 8; below 8 bits the leftmost pixel of a byte is in its most
// significant bits. Readers that take a 2-entry table of black and white
// for a 1-bit picture (as some do, whatever the bit depth) read it right.
// A colour count of 0 would mean 2^bits entries to a reader, so a
// colour_count of 0 (only possible for a picture without pixels) writes one
// black entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

// The bits per pixel for a colour table of that many entries (1 to 256):
// 1, 4 or 8.
constexpr unsigned bmp_bits_for_table(std::size_t entries) { return entries <= 2 ? 1 : entries <= 16 ? 4 : 8; }

// The bytes of the BMP file for image (encode_bmp in the public header,
// which adds the out-of-memory boundary). On failure bytes is left empty.
Reason serialize_bmp(const ViewImage& image, std::vector<std::uint8_t>& bytes);

}  // namespace bmp2cbm
