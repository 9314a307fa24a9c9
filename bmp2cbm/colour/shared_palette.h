// One palette over several pictures (--shared-palette, and the tiles of
// one sheet): the union of their 6-bit colours, counted in pixels.
//
// When the union fits (at most 255 entries, the key's among them), the
// palette is exact: the key at entry 0 if there is one, then the colours in
// ascending red x 4096 + green x 64 + blue. When it does not, the counts are
// what a colour reduction takes (colour_counts).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"
#include "bmp2cbm/colour/key_colour.h"

namespace bmp2cbm {

// The pixels of each 6-bit colour, by its key red x 4096 + green x 64 + blue.
struct ColourHistogram {
    std::vector<std::uint64_t> pixels = std::vector<std::uint64_t>(std::size_t{1} << 18);
};

// A 6-bit colour and its pixels.
struct ColourCount {
    std::uint8_t red = 0, green = 0, blue = 0;
    std::uint64_t pixels = 0;
};

// Adds the picture's pixels to histogram: with a key in how, only the
// opaque ones (transparent pixels take the key and their colours never
// count); without, all of them. how.palette is not looked at.
// Reason::invalid_image or index_outside_table for a picture whose blocks do
// not match it, histogram unchanged then.
Reason add_colours(const Picture& picture, const KeyAndPalette& how, ColourHistogram& histogram);

// The colours with pixels, in ascending key.
std::vector<ColourCount> colour_counts(const ColourHistogram& histogram);

// The exact shared palette, as above; the key's own colour among the counts
// is left out (the picture that holds it opaque is refused when it is
// indexed). Reason::too_many_colours when more than 255 entries are needed,
// palette left empty then; table_size when there is no colour at all.
Reason exact_shared_palette(const ColourHistogram& histogram, std::optional<Rgba8> key,
                            FixedPalette& palette);

}  // namespace bmp2cbm
