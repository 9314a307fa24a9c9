// The steps of decoding a PNG file, shared by the files of png/ and open to
// the tests: reading the samples with libpng, then making the Picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bmp2cbm/png/png_decode.h"

namespace bmp2cbm {

inline constexpr std::uint8_t png_colour_type_palette = 3;
inline constexpr std::size_t rgba_pixel_size = 4;

// What libpng read from a PNG file.
struct PngSamples {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t colour_type = 0;  // as IHDR gives it: 0, 2, 3, 4 or 6
    std::uint8_t bit_depth = 0;    // as IHDR gives it
    bool interlaced = false;
    // Colour type 3: width x height indices as stored, one byte each.
    // Every other type: width x height pixels of 8-bit red, green, blue and
    // alpha, widened from fewer bits or cut to the high byte of 16; alpha
    // from the alpha channel or tRNS, else 255. Top row first, rows packed
    // without padding.
    std::vector<std::uint8_t> samples;
    // Colour type 3: the PLTE entries as stored, 3 bytes each (8 bits), and
    // the alpha tRNS gives the first of them (none without tRNS).
    std::vector<std::uint8_t> plte;
    std::vector<std::uint8_t> trns;
};

inline bool is_palettized(const PngSamples& samples)
{
    return samples.colour_type == png_colour_type_palette;
}

// Reads the whole file through IEND with libpng. Gives every reason of
// decode_png but one: an index past PLTE is left for picture_of_samples.
// On failure samples is left empty.
Reason read_png_samples(std::span<const std::uint8_t> bytes, PngSamples& samples, const DecodeLimits& limits = {});

// The Picture of the samples (taken over): the indices and the PLTE entries
// with their alpha, or the colours. On failure picture is left empty.
Reason picture_of_samples(PngSamples&& samples, Picture& picture);

}  // namespace bmp2cbm
