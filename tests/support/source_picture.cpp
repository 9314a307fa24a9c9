/*
 * Loads the reference picture of a fixture and compares a decoded image with it. Both sides meet
 * at 6 bits a channel: the source bytes are reduced as they are compared, while palette entries
 * are taken as they stand.
 */
#include "support/source_picture.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "support/netpbm_reader.h"

using namespace bmp2cbm;

SourcePicture read_source_picture(const std::string& path)
{
    const NetpbmPicture picture = read_netpbm(path);
    // Zero channels marks a picture that could not be read.
    if (picture.channels == 0) {
        return {};
    }
    return {picture.width, picture.height, rgb_8_bits(picture)};
}

std::size_t distinct_colours(const std::vector<std::uint8_t>& rgb)
{
    std::set<std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>> colours;
    // Takes three bytes at a time, so the size of rgb must be a multiple of 3.
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        colours.emplace(rgb[i], rgb[i + 1], rgb[i + 2]);
    }
    return colours.size();
}

std::size_t count_wrong_pixels(const IndexedImage& image, const std::vector<std::uint8_t>& source_rgb,
                               std::size_t width)
{
    std::size_t wrong_pixels = 0;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        // Sizes are not checked here: the palette must reach every index used, and source_rgb
        // needs three bytes for each pixel.
        const std::uint8_t* entry = &image.palette[palette_entry_size * image.pixels[i]];
        const std::uint8_t* expected = &source_rgb[3 * i];
        const bool same = entry[0] == to_6_bits(expected[0]) && entry[1] == to_6_bits(expected[1]) &&
                          entry[2] == to_6_bits(expected[2]);
        // The count rises only for a wrong pixel, and the message is written only when it was
        // still 0.
        if (!same && wrong_pixels++ == 0) {
            ADD_FAILURE() << "first wrong pixel at x " << i % width << ", y " << i / width << ": index "
                          << int{image.pixels[i]} << " is (" << int{entry[0]} << ", " << int{entry[1]} << ", "
                          << int{entry[2]} << "), expected (" << int{to_6_bits(expected[0])} << ", "
                          << int{to_6_bits(expected[1])} << ", " << int{to_6_bits(expected[2])} << ")";
        }
    }
    return wrong_pixels;
}
