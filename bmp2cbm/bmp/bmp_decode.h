// Decoding BMP pictures held in memory into an IndexedImage.
//
// Palettized pictures of 1, 2, 4 and 8 bits, uncompressed, RLE8 and RLE4,
// keep their indices, and their colour table becomes the palette (each
// component >> 2, zero behind the table). Direct-colour pictures of 16, 24
// and 32 bits, with or without bit fields, go through the direct-colour
// palette rule. Every header kind is read, from OS/2 1.x to V5.
//
// The decoder reads only forward, reads no byte the picture does not need
// and none past max_bmp_extent, and checks every size against the 16-bit
// data model before it allocates anything: any prefix of a file decodes
// either as truncated or exactly as the whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

// The decoder looks at no byte past this far into a file. The largest
// picture of the data model needs about 263 KiB (65,535 rows of 4 bytes, or
// 65,535 pixels of 4 bytes in one row); the rest leaves room for large
// headers and gaps.
inline constexpr std::size_t max_bmp_extent = std::size_t{1} << 20;

// Decodes a whole BMP file held in memory. index_offset is added, modulo
// 256, to every pixel index, also to those the palette rule gives a
// direct-colour picture. On failure image is left empty.
Reason decode_bmp(std::span<const std::uint8_t> bytes, IndexedImage& image, std::uint8_t index_offset = 0);

}  // namespace bmp2cbm
