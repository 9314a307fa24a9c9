// Decoding BMP pictures held in memory into a Picture.
//
// Palettized pictures of 1, 2, 4 and 8 bits, uncompressed, RLE8 and RLE4,
// keep their indices and their colour table. Direct-colour pictures of 16,
// 24 and 32 bits, with or without bit fields, give their colours. Every
// header kind is read, from OS/2 1.x to V5.
//
// The decoder reads no byte the picture does not need and none past
// max_bmp_extent, and checks every size against the 16-bit data model
// before it allocates anything (by default; DecodeLimits
// gives larger pictures).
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

// How far into a file decoding looks under limits: max_bmp_extent for each
// started 65,535 pixels of limits.max_pixels (at least one).
std::size_t bmp_extent(const DecodeLimits& limits);

// Decodes a whole BMP file held in memory, of at most limits.max_pixels
// pixels (limits.frame is not looked at): a palettized picture as its
// indices and colour table, a direct-colour one as its colours. May throw
// std::bad_alloc (the public functions hold the boundary). On failure
// picture is left empty, but for bmp_too_large, where its width and height
// are the sides the header gives (a negative width as 0).
Reason decode_bmp(std::span<const std::uint8_t> bytes, Picture& picture, const DecodeLimits& limits = {});

}  // namespace bmp2cbm
