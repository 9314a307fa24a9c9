// Decoding PNG pictures held in memory into a Picture, with libpng.
//
// Every colour type and bit depth is read, interlaced or not. A palette
// picture (colour type 3) keeps its indices, and PLTE with tRNS's alpha
// becomes its table. Every other colour type is direct colour: grey becomes
// red = green = blue, grey of fewer than 8 bits is widened by repeating its
// bits, a 16-bit sample keeps its high byte, alpha comes from the alpha
// channel or tRNS (else 255). Gamma and colour profiles are not applied.
// Other ancillary chunks are skipped unread but for their CRC.
//
// The decoder reads the file through IEND and no byte behind it, and none
// past max_png_extent. The size IHDR gives is checked against the decode
// limits (by default the 16-bit data model) before any pixel memory is obtained, and comes before every
// other fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

// The decoder looks at no byte past this far into a file. The largest
// picture of the data model takes about 0.6 MiB even stored without
// compression (65,535 RGBA pixels of 16 bits and a filter byte per row); the
// rest is room for ancillary chunks such as colour profiles and metadata.
inline constexpr std::size_t max_png_extent = std::size_t{2} << 20;

// How far into a file decoding looks under limits: max_png_extent for each
// started 65,535 pixels of limits.max_pixels (at least one).
std::size_t png_extent(const DecodeLimits& limits);

// The largest side libpng is let take under max_pixels: 65,535, or
// max_pixels when larger (at most 2^31 - 1).
std::uint64_t side_limit(std::uint64_t max_pixels);

// Decodes a whole PNG file held in memory, a picture of at most
// limits.max_pixels pixels (limits.frame is not looked at). May throw
// std::bad_alloc (the public functions hold the boundary). On failure
// picture is left empty, but for png_too_large, where its width and height
// are the sides IHDR gives.
Reason decode_png(std::span<const std::uint8_t> bytes, Picture& picture, const DecodeLimits& limits = {});

}  // namespace bmp2cbm
