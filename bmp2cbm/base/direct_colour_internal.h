// Turning a direct-colour picture (every pixel its own red, green and blue)
// into an IndexedImage, the one palette rule every direct-colour decoder
// shares.
//
// Each pixel's colour is reduced to 6-bit components (to_6_bits), and pixels
// whose reduced colours are equal share one palette entry. The palette holds
// the distinct reduced colours in ascending order of
// red x 4096 + green x 64 + blue, so two pictures with the same colours get
// the same palette whatever their file's layout. A CBM file holds at most 255
// entries, so a picture with more distinct reduced colours is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "bmp2cbm/base/image.h"
#include "bmp2cbm/base/reason.h"

namespace bmp2cbm {

inline constexpr std::size_t max_direct_colours = 255;
inline constexpr std::size_t rgb_pixel_size = 3;

// rgb holds width x height pixels of 8-bit red, green and blue, top row
// first, rows packed without padding. Fills image (indices and palette) and
// returns LOAD_OK; LOAD_TOO_MANY_COLOURS for more than max_direct_colours
// reduced colours, LOAD_CORRUPT when rgb does not hold exactly the pixels of
// width x height. On failure image is left empty.
LoadStatus index_direct_colours(std::uint16_t width, std::uint16_t height, std::span<const std::uint8_t> rgb,
                                IndexedImage& image);

}  // namespace bmp2cbm
