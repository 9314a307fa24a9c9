// The tests of the stages that have a plain and an AVX2 version: which
// paths this build and processor run, and blocks of pixels that stress
// both versions.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bmp2cbm/base/code_path_internal.h"
#include "support/bytes.h"

inline const char* code_path_name(bmp2cbm::CodePath path)
{
    return path == bmp2cbm::CodePath::avx2 ? "avx2" : "plain";
}

// The plain path always, then AVX2 where it is available.
inline std::vector<bmp2cbm::CodePath> available_code_paths()
{
    std::vector<bmp2cbm::CodePath> paths{bmp2cbm::CodePath::plain};
    if (bmp2cbm::code_path_available(bmp2cbm::CodePath::avx2)) {
        paths.push_back(bmp2cbm::CodePath::avx2);
    }
    return paths;
}

struct PixelBlock {
    std::string name;
    Bytes pixels;
};

// Blocks that put the edges of the vector code's steps (32 bytes, words of
// 64 pixels, blocks of 128) wherever they can fall: every length up to a
// few hundred, stretches of equal pixels across those edges, stretches of
// 255, 256, 510 and 511 pixels (one run, and one more), a rare index
// anywhere among common ones, the largest picture, noise, and all 256
// indices. The AVX2 path takes a different branch when the stretches are
// more than half the pixels, so most shapes come both ways.
inline std::vector<PixelBlock> code_path_pixel_blocks()
{
    std::vector<PixelBlock> blocks;
    const auto add = [&blocks](std::string name, Bytes pixels) {
        blocks.push_back({std::move(name), std::move(pixels)});
    };
    const auto pattern = [](std::size_t length, auto index_of) {
        Bytes pixels(length);
        for (std::size_t i = 0; i < length; ++i) {
            pixels[i] = static_cast<std::uint8_t>(index_of(i));
        }
        return pixels;
    };

    for (std::size_t length = 0; length <= 300; ++length) {
        const std::string of = " of " + std::to_string(length);
        add("one index" + of, Bytes(length, 7));
        add("rising" + of, pattern(length, [](std::size_t i) { return i; }));
        add("pairs" + of, pattern(length, [](std::size_t i) { return 1 + i / 2 % 2; }));
        add("noise" + of, pattern(length, [](std::size_t i) { return i * 37 % 251; }));
    }

    // A stretch of index 9 from start on, among single pixels (alternating
    // 1 and 2) or pairs.
    for (const std::size_t start : {0, 1, 31, 32, 63, 64, 65, 127, 128, 129, 191, 192, 255, 256}) {
        for (const std::size_t length : {1, 2, 63, 64, 65, 127, 128, 129, 255, 256, 257, 510, 511, 512, 766}) {
            for (const std::size_t background : {1, 2}) {
                Bytes pixels = pattern(start + length + 70,
                                       [background](std::size_t i) { return 1 + i / background % 2; });
                std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(start), length, std::uint8_t{9});
                add("stretch of " + std::to_string(length) + " at " + std::to_string(start) + " among " +
                        (background == 1 ? "singles" : "pairs"),
                    pixels);
                pixels.resize(start + length);
                add("stretch of " + std::to_string(length) + " at " + std::to_string(start) + " ending the block",
                    pixels);
            }
        }
    }

    const auto stretches = [](std::initializer_list<std::pair<std::uint8_t, std::size_t>> list) {
        Bytes pixels;
        for (const auto& [index, length] : list) {
            pixels.insert(pixels.end(), length, index);
        }
        return pixels;
    };
    add("300 then 300", stretches({{3, 300}, {4, 300}}));
    add("255 then 256", stretches({{3, 255}, {4, 256}}));
    add("510 then 511 then 1", stretches({{3, 510}, {4, 511}, {3, 1}}));
    add("300, 1, 300", stretches({{3, 300}, {4, 1}, {3, 300}}));
    add("four stretches of 128", stretches({{3, 128}, {4, 128}, {3, 128}, {4, 128}}));

    // One rare index among single pixels or stretches of 3.
    for (const std::size_t stretch : {1, 3}) {
        for (const std::uint8_t rare : {0, 3, 7, 8, 15, 16, 31, 32, 127, 128, 129, 200, 255}) {
            for (const std::size_t at : {0, 1, 31, 32, 33, 63, 64, 65, 127, 128, 129, 500, 959, 960, 990, 998, 999}) {
                Bytes pixels = pattern(1000, [stretch](std::size_t i) { return 1 + i / stretch % 2; });
                pixels[at] = rare;
                add("index " + std::to_string(rare) + " at " + std::to_string(at) + " among stretches of " +
                        std::to_string(stretch),
                    pixels);
            }
        }
    }

    add("largest picture, one index", Bytes(65535, 5));
    add("largest picture, one pixel then another index", stretches({{5, 1}, {6, 65534}}));
    add("largest picture, 255 indices in turn", pattern(65535, [](std::size_t i) { return i % 255; }));
    add("largest picture, stretches of 256", pattern(65535, [](std::size_t i) { return i / 256; }));

    // Random stretches of five indices: single pixels, stretches of up to
    // 700, and single pixels with now and then a long stretch.
    std::mt19937 random(12345);
    for (int number = 0; number < 300; ++number) {
        const int kind = number % 3;
        Bytes pixels;
        while (pixels.size() < 5000) {
            const bool long_stretch = kind == 1 || (kind == 2 && random() % 500 == 0);
            const std::size_t length = long_stretch ? 1 + random() % 700 : 1;
            pixels.insert(pixels.end(), length, static_cast<std::uint8_t>(random() % 5));
        }
        add("random stretches " + std::to_string(number), pixels);
    }
    for (const std::size_t length : {100, 1000, 4097, 65535}) {
        add("random bytes of " + std::to_string(length),
            pattern(length, [&random](std::size_t) { return random() % 256; }));
    }

    for (const std::size_t repeat : {1, 2, 4, 255}) {
        add("all 256 indices, " + std::to_string(repeat) + " each",
            pattern(256 * repeat, [repeat](std::size_t i) { return i / repeat; }));
    }
    return blocks;
}

// A block of indices as direct colours, three samples a pixel, red first:
// each index its own reduced colour, spread over the whole range of keys
// (red x 4096 + green x 64 + blue), its samples varying below 6 bits from
// pixel to pixel, so that equal reduced colours come in unequal samples too.
inline Bytes direct_colours_of(const Bytes& indices)
{
    Bytes rgb;
    rgb.reserve(3 * indices.size());
    for (std::size_t at = 0; at < indices.size(); ++at) {
        const std::uint32_t key = indices[at] * 1031u % (1u << 18);  // 1031 is odd: distinct for distinct indices
        for (const std::uint32_t component : {key >> 12, key >> 6 & 63, key & 63}) {
            rgb.push_back(static_cast<std::uint8_t>(component << 2 | (at * 7 + component) % 4));
        }
    }
    return rgb;
}

// The run rule taken literally, one pixel at a time: the runs as pairs of
// index and length, none longer than 255, on the pixels' own indices.
inline Bytes literal_runs(const Bytes& pixels)
{
    Bytes runs;
    for (std::size_t at = 0; at < pixels.size(); ++at) {
        if (at == 0 || pixels[at] != pixels[at - 1] || runs.back() == 255) {
            runs.push_back(pixels[at]);
            runs.push_back(0);
        }
        ++runs.back();
    }
    return runs;
}
