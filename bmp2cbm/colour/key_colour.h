// The exact path of a picture with a transparent key or a fixed palette:
// from a decoded Picture to the IndexedImage that the CBM encoder takes,
// without reducing a colour. Without a key and a palette this path is not
// taken (the exact path of today stands).
//
// With a key, every pixel whose alpha is below the threshold takes the key,
// which is entry 0 of the palette, so a reader can key on index 0; the
// colours those pixels store never count. An opaque pixel whose 6-bit
// colour is the key's would vanish: Reason::key_colour_in_picture. Without a
// fixed palette the opaque colours follow the key at 1..N, in the order of
// today's palette rule: for a palettized picture the order of its table (an
// entry's first index, entries of equal 6-bit colours merged), for a direct
// one ascending red x 4096 + green x 64 + blue; more than 254 is
// too_many_colours.
//
// With a fixed palette, the image's palette is that palette whole, in its
// order, and each pixel takes the first entry of its 6-bit colour; a colour
// it lacks is Reason::colour_not_in_palette. With a key too, entry 0 must be
// the key's 6-bit colour (palette_key_mismatch), transparent pixels take 0
// and an opaque pixel of the key's colour is key_colour_in_picture there
// too; without a key, alpha is not looked at. Of several faults the first
// pixel's (row-major) is reported.
//
// Either way the output stores its palette's entries 0 .. stored_entries - 1
// whole and in order, also those no pixel uses (the key when no pixel is
// transparent, a fixed palette's entries the picture lacks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

inline constexpr std::uint8_t default_alpha_threshold = 128;

struct KeyAndPalette {
    std::optional<Rgba8> key;                            // the transparent colour, 8-bit; its alpha unused
    std::uint8_t alpha_threshold = default_alpha_threshold;  // alpha below it is transparent
    const FixedPalette* palette = nullptr;               // every output stores it whole, in order
};

// What indexing found, for the programs' messages; filled on failure too
// where known.
struct KeyedIndexing {
    bool transparent_pixels = false;   // some pixel below the threshold (with a key)
    std::size_t colours = 0;           // distinct 6-bit colours of the pixels that count
    std::uint16_t stored_entries = 0;  // entries the output stores whole
    // On key_colour_in_picture and colour_not_in_palette: the first pixel
    // at fault (row-major) and its colour as the picture holds it.
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    Rgba8 colour{};
};

constexpr bool is_transparent(Rgba8 colour, std::uint8_t alpha_threshold) { return colour.alpha < alpha_threshold; }

// Whether some pixel's alpha is below the threshold: the tool's warning
// when no key is given. A palettized picture counts only the table entries
// its pixels use.
bool has_transparent_pixels(const Picture& picture, std::uint8_t alpha_threshold);

// Fills image from picture as above. Also Reason::invalid_image or
// index_outside_table for a picture whose blocks do not match it, too_large
// for one that does not fit a CBM file, check_fixed_palette's reasons, and
// invalid_image when how gives neither a key nor a palette (that picture
// takes the exact path of today).
// On failure image is left empty.
Reason index_with_key_or_palette(const Picture& picture, const KeyAndPalette& how, IndexedImage& image,
                                 KeyedIndexing& found);

// The pixel at fault for a message: "the colour 63,0,63 (ff00ff) at 3,4".
std::string fault_pixel_text(const KeyedIndexing& found);

}  // namespace bmp2cbm
