// The palette rule of every direct-colour picture (every pixel its own red,
// green and blue), shared by the decoders of the kinds that have them.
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

#include "bmp2cbm/base/code_path_internal.h"
#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

inline constexpr std::size_t max_direct_colours = 255;
inline constexpr std::size_t rgb_pixel_size = 3;

// Rows of 8-bit samples, three bytes a pixel, where a decoder holds them.
struct DirectRows {
    const std::uint8_t* top = nullptr;  // the top row's first pixel
    std::ptrdiff_t stride = 0;          // from a row to the one below it; negative for rows stored bottom-up
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    bool bgr = false;                   // samples stored blue, green, red; else red, green, blue
};

// Rows packed top row first, red, green, blue: what a decoder makes when it
// converts samples itself.
inline DirectRows packed_rgb_rows(const std::uint8_t* rgb, std::uint16_t width, std::uint16_t height)
{
    return {rgb, static_cast<std::ptrdiff_t>(rgb_pixel_size * width), width, height, false};
}

// Fills image (indices and palette) by the palette rule. Reason::too_many_colours
// for more than max_direct_colours reduced colours; on failure image is left
// empty.
Reason index_direct_colours(const DirectRows& rows, IndexedImage& image, CodePath path = code_path());

}  // namespace bmp2cbm
