// The pictures the writer fixtures were made from, and the check that a
// decoded image shows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bmp2cbm/base/records.h"

// A source picture: red, green, blue bytes per pixel, top row first.
struct SourcePicture {
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<std::uint8_t> rgb;
};

// Reads a binary PGM or PPM (see read_netpbm) as 8-bit red, green and blue;
// an empty picture for a file it cannot read.
SourcePicture read_source_picture(const std::string& path);

// How many different colours the red, green, blue bytes hold.
std::size_t distinct_colours(const std::vector<std::uint8_t>& rgb);

// Counts the pixels whose palette entry is not their source colour reduced
// to 6 bits, and reports the first of them as a test failure. source_rgb
// holds the source colours of the image's pixels, width of them a row.
std::size_t count_wrong_pixels(const bmp2cbm::IndexedImage& image, const std::vector<std::uint8_t>& source_rgb,
                               std::size_t width);
