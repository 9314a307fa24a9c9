// Small pictures and palettes for the tests of the colour layer.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "bmp2cbm/colour/colour_reduce_internal.h"

namespace colour_test {

using bmp2cbm::FixedPalette;
using bmp2cbm::Rgba8;

// An empty counted list means that every pixel counts, as cells_of reads it; otherwise it holds
// one flag per pixel. The height is not stored, since it follows from the number of pixels and the
// width.
struct TestPicture {
    std::vector<Rgba8> pixels;
    std::uint32_t width = 0;
    std::vector<std::uint8_t> counted;
    bmp2cbm::ColourSource source() const { return {pixels, width, counted}; }
};

// Fills the two low bits with the two top bits, so 0 gives 0, 42 gives 170 and 63 gives 255. The
// result shifted right by 2 is c again, for c from 0 to 63.
inline int widen(int c) { return (c << 2) | (c >> 4); }

inline Rgba8 grey(int v) { return Rgba8{std::uint8_t(v), std::uint8_t(v), std::uint8_t(v), 255}; }

inline FixedPalette palette_of(std::initializer_list<std::array<int, 3>> entries)
{
    // The writes below start at p.count, so a fresh palette must have a count of zero.
    FixedPalette p;
    for (const auto& e : entries) {
        for (int k = 0; k < 3; ++k) {
            p.entries[p.count * 3 + k] = static_cast<std::uint8_t>(e[k]);
        }
        ++p.count;
    }
    return p;
}

inline std::array<int, 3> entry(const FixedPalette& p, std::size_t i)
{
    return {p.entries[i * 3], p.entries[i * 3 + 1], p.entries[i * 3 + 2]};
}

// A width x height picture of random colours (seeded), every pixel opaque.
inline TestPicture noise(std::uint32_t width, std::uint32_t height, unsigned seed)
{
    // The standard fixes the output of mt19937, so a seed gives the same picture on each platform.
    std::mt19937 random(seed);
    TestPicture t;
    t.width = width;
    for (std::uint32_t i = 0; i < width * height; ++i) {
        t.pixels.push_back(Rgba8{std::uint8_t(random() & 255), std::uint8_t(random() & 255), std::uint8_t(random() & 255), 255});
    }
    return t;
}

// A smooth picture: red across, green down, blue along a diagonal.
inline TestPicture gradient(std::uint32_t width, std::uint32_t height)
{
    TestPicture t;
    t.width = width;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // Both sides must be at least 2, or a division by zero follows.
            t.pixels.push_back(Rgba8{std::uint8_t(x * 255 / (width - 1)), std::uint8_t(y * 255 / (height - 1)),
                                     std::uint8_t((x + y) * 255 / (width + height - 2)), 255});
        }
    }
    return t;
}

}  // namespace colour_test
