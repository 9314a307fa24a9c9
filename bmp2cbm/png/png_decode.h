// Decoding PNG pictures held in memory into an IndexedImage, with libpng.
//
// Every colour type and bit depth is read, interlaced or not: grey of 1, 2,
// 4, 8 and 16 bits, RGB of 8 and 16, palette of 1, 2, 4 and 8, grey with
// alpha and RGBA of 8 and 16.
//
// A palette picture (colour type 3) keeps its indices as stored and gets the
// PLTE entries as its palette, each component reduced to 6 bits; an index
// past the end of PLTE is LOAD_CORRUPT. Every other colour type is direct
// colour and goes through index_direct_colours (image/direct_colour.h):
// grey becomes red = green = blue, 1, 2 and 4-bit grey is widened to 0 or
// 255, v x 85 and v x 17, a 16-bit sample keeps its high byte.
//
// Alpha is ignored, so each pixel keeps its stored colour whatever its
// alpha; tRNS is ignored too. gAMA, cHRM, sRGB and iCCP are not applied:
// the samples are used as stored. Ancillary chunks are skipped without
// being looked into, so a text or profile chunk costs only its bytes.
//
// Statuses: LOAD_UNKNOWN_KIND when the bytes do not start with the PNG
// signature; LOAD_TRUNCATED when the file ends before IEND; LOAD_TOO_LARGE
// when IHDR gives a side over 65,535 or more than 65,535 pixels (decided
// from IHDR alone, before any pixel memory is obtained), or when the file
// needs bytes past max_png_extent; LOAD_CORRUPT for whatever else libpng
// refuses (a bad CRC, also of an ancillary chunk, a bad zlib stream or
// extra data behind the image, chunks out of order or missing, an unknown
// critical chunk), for more than 1 KiB of image data read behind the last
// row (an IDAT stream that would inflate on and on) and for an index past
// PLTE; LOAD_NO_MEMORY when an
// allocation fails; LOAD_TOO_MANY_COLOURS for a direct-colour picture of
// more than 255 reduced colours.
//
// The decoder reads the file through IEND and no byte behind it, and asks
// libpng for no byte past the end of the input: a read that would go past
// it fails the decode as truncated at once. So any prefix of a file decodes
// either as LOAD_TRUNCATED or exactly as the whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "bmp2cbm/base/image.h"
#include "bmp2cbm/base/reason.h"

namespace bmp2cbm {

// The decoder looks at no byte past this far into a file; a file that would
// need more is LOAD_TOO_LARGE. The largest picture of the data model takes
// about 0.6 MiB even stored without compression (65,535 RGBA pixels of 16
// bits and a filter byte per row); the rest is room for ancillary chunks
// such as colour profiles and metadata.
inline constexpr std::size_t max_png_extent = std::size_t{2} << 20;

// Decodes a whole PNG file held in memory. On failure image is left empty.
LoadStatus decode_png(std::span<const std::uint8_t> bytes, IndexedImage& image);

}  // namespace bmp2cbm
