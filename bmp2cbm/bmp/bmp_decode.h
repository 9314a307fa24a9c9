// Decoding BMP pictures held in memory into an IndexedImage.
//
// A BMP file starts with a 14-byte file header: the signature "BM", the file
// size, two reserved words and the offset of the pixel data. An info header
// follows whose first four bytes give its own size: 12 for the OS/2 1.x
// header (16-bit unsigned width and height, 3-byte colour entries), 16 to 64
// for OS/2 2.x headers, 40 for the Windows header and 52, 56, 108 or 124 for
// its later versions (4-byte colour entries). Headers of 16 bytes and more
// share the layout of the 40-byte one; fields a shorter header lacks count as
// 0, and bytes behind the first 40 are skipped, but for the bit-field masks
// at bytes 40 to 52 of the Windows headers of 52 bytes and more. Behind the
// info header come the masks of a 40-byte bit-field header, the colour table,
// then, at the pixel-data offset, the rows: bottom row first unless the
// height is negative, each row padded to a multiple of 4 bytes, or an RLE
// stream when the picture is compressed.
//
// Accepted, palettized: 1, 2, 4 and 8 bits per pixel uncompressed (pixels
// packed most significant bits first), RLE8 at 8 bits and RLE4 at 4 bits
// (bottom row first only). Pixels an RLE stream never sets take index 0;
// pixels it puts past a row's right end or above the top row are dropped.
//
// The colour table has the header's colour count of entries, 0 meaning
// 2^bits; under the 12-byte header, or with a count of 0 when the pixel data
// starts inside the 2^bits entries, it has as many whole entries as fit
// before the pixel data. A table of a nonzero count must end at or before
// the pixel-data offset; only its first 2^bits entries are used, and a pixel
// that names an entry past the table is refused. Bytes between the table and
// the pixel data are skipped.
//
// Accepted, direct colour: 24 bits (blue, green, red), 16 and 32 bits
// uncompressed (5-5-5 and 8-8-8, the top bits unused) and with bit fields
// (compression 3, or 6 with an alpha mask, under a Windows header). Each
// field is widened to an 8-bit sample (narrower fields repeat their bits,
// wider ones keep their top 8); alpha is ignored, and any colour table is
// skipped. The samples go through index_direct_colours (direct_colour.h),
// which may refuse them as LOAD_TOO_MANY_COLOURS. A red, green or blue mask
// that is empty, not one run of bits, overlapping another or past the pixel's
// bits is LOAD_CORRUPT; the alpha mask is not used and not checked.
//
// Refused: 64 bits, bit fields at other depths or under an OS/2 2.x header
// (where compression 3 is Huffman 1D), RLE24, embedded JPEG or PNG and
// unknown compressions (LOAD_UNSUPPORTED); a negative width, a side beyond
// 65,535, more than 65,535 pixels or a picture that needs bytes past
// max_bmp_extent (LOAD_TOO_LARGE); contradictory fields (LOAD_CORRUPT); a
// file that ends before a byte the picture needs (LOAD_TRUNCATED; padding
// missing behind the last row is harmless).
//
// The decoder reads only forward and reads no byte the picture does not
// need, so any prefix of a file decodes either as LOAD_TRUNCATED or exactly as
// the whole file. It checks every size against the 16-bit data model before
// it allocates anything and never reads past the bytes it is given.
// Colour-table entries become 6-bit palette entries (component >> 2); the
// palette block always holds 256 entries, zero behind a short table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "bmp2cbm/base/image.h"
#include "bmp2cbm/base/reason.h"

namespace bmp2cbm {

// The decoder looks at no byte past this far into a file. The largest
// picture of the data model needs about 263 KiB (65,535 rows of 4 bytes, or
// 65,535 pixels of 4 bytes in one row);
// the rest leaves room for large headers and gaps. A file that would need
// more, such as one whose pixel-data offset lies gigabytes in or whose RLE
// stream goes on and on without setting pixels, is refused as
// LOAD_TOO_LARGE instead of being read whole.
inline constexpr std::size_t max_bmp_extent = std::size_t{1} << 20;

// Decodes a whole BMP file held in memory. index_offset is added, modulo
// 256, to every pixel index read, or, for direct colour, given by the
// palette rule. On failure image is left empty.
LoadStatus decode_bmp(std::span<const std::uint8_t> bytes, IndexedImage& image,
                      std::uint8_t index_offset = 0);

// Empties image; safe on a record that was never filled.
void free_indexed_image(IndexedImage& image);

}  // namespace bmp2cbm
