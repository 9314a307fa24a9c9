// Small pictures built in the tests of the colour folder, and ways to look
// at what they become.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

inline void PrintTo(Rgba8 c, std::ostream* out)
{
    *out << "rgba(" << int{c.red} << "," << int{c.green} << "," << int{c.blue} << "," << int{c.alpha} << ")";
}

}  // namespace bmp2cbm

namespace colour_tests {

using bmp2cbm::Picture;
using bmp2cbm::Rgba8;

constexpr Rgba8 opaque(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }

inline Picture direct_picture(std::uint32_t width, std::uint32_t height, std::vector<Rgba8> pixels)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels = std::move(pixels);
    return picture;
}

inline Picture palettized_picture(std::uint32_t width, std::uint32_t height, std::vector<Rgba8> table,
                                  std::vector<std::uint8_t> indices)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.table = std::move(table);
    picture.indices = std::move(indices);
    return picture;
}

// A direct picture whose pixel (x, y) is (x, y, x + y) in its low bits, each
// distinct: for telling where a pixel came from.
inline Picture coordinate_picture(std::uint32_t width, std::uint32_t height)
{
    std::vector<Rgba8> pixels;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            pixels.push_back(opaque(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                    static_cast<std::uint8_t>(x * 7 + y * 13)));
        }
    }
    return direct_picture(width, height, std::move(pixels));
}

inline std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace colour_tests
