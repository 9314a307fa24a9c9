// The steps of decoding a PNG file, shared by the files of png/ and open to
// the tests: reading the samples with libpng, then indexing them.
//
// read_png_samples hands out every pixel before any palette rule applies,
// so a test can compare a picture of any number of colours with a
// reference, pixel by pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bmp2cbm/png/png_decode.h"

namespace bmp2cbm {

inline constexpr std::uint8_t png_colour_type_palette = 3;

// What libpng read from a PNG file.
struct PngSamples {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t colour_type = 0;  // as IHDR gives it: 0, 2, 3, 4 or 6
    std::uint8_t bit_depth = 0;    // as IHDR gives it
    bool interlaced = false;
    // Colour type 3: width x height indices as stored, one byte each.
    // Every other type: width x height pixels of 8-bit red, green and blue,
    // widened from fewer bits or cut to the high byte of 16, alpha dropped.
    // Top row first, rows packed without padding.
    std::vector<std::uint8_t> samples;
    // Colour type 3: the PLTE entries as stored, 3 bytes each (8 bits).
    std::vector<std::uint8_t> plte;
};

inline bool is_palettized(const PngSamples& samples)
{
    return samples.colour_type == png_colour_type_palette;
}

// Reads the whole file through IEND with libpng. Gives every reason of
// decode_png but those of the palette rules: an index past PLTE is left for
// index_palette_samples. On failure samples is left empty.
Reason read_png_samples(std::span<const std::uint8_t> bytes, PngSamples& samples);

// The IndexedImage of palettized samples: the indices as they are (taken
// over from samples), the PLTE entries reduced to 6 bits. On failure image
// is left empty.
Reason index_palette_samples(PngSamples&& samples, IndexedImage& image);

}  // namespace bmp2cbm
