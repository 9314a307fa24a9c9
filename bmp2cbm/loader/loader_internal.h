// What the conversion with options (convert.cpp) takes from the exact
// fitting of a picture (loader.cpp).
#pragma once

#include <cstdint>
#include <span>

#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

// The distinct 6-bit colours of a palettized picture, and whether a pixel
// lies below the alpha threshold.
void survey_picture_colours(const Picture& picture, std::uint8_t alpha_threshold, Conversion& conversion);
// A direct-colour picture's colours once fitted (or refused as too many).
void count_fitted_picture_colours(const Picture& picture, const IndexedImage& image, Reason indexed,
                                  Conversion& conversion);
// The exact fitting, as a conversion with the default options makes it; a
// picture given for good has its indices taken over.
Reason index_exactly(const Picture& picture, IndexedImage& image);
Reason index_exactly(Picture&& picture, IndexedImage& image);
// Decodes a picture of any kind within limits; on a too-large refusal
// picture keeps the size its header gave.
Reason decode_within(std::span<const std::uint8_t> bytes, Picture& picture, const DecodeLimits& limits);

}  // namespace bmp2cbm
