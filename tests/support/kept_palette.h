// Which entries of a picture's palette its CBM file keeps, worked out from
// the rule as the README states it, for the tests that check a conversion:
// the entries in use, in ascending order of their index; and, when all 256
// are in use, one entry for each distinct colour, at the smallest index of
// that colour, or none at all when the 256 colours are all distinct.
#pragma once

#include <cstdint>
#include <vector>

#include "bmp2cbm/base/records.h"

struct KeptPalette {
    bool refused = false;               // all 256 entries in use, all of distinct colours
    std::vector<std::uint8_t> entries;  // CBM index -> index in the picture's palette
    std::vector<std::uint8_t> pixels;   // each pixel's CBM index, in pixel order
};

KeptPalette kept_palette(const bmp2cbm::IndexedImage& image);
