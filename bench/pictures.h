// The four pictures the benchmarks convert, made in code so that every run
// measures the same bytes.
#pragma once

#include <cstdint>
#include <vector>

enum BenchPicture : std::uint8_t {
    PICTURE_ONE_COLOUR = 0,    // every pixel the same index: a few long runs
    PICTURE_SPRITE_SHEET = 1,  // 16 colours in flat 20 x 25 blocks: short runs, stored
    PICTURE_NOISE = 2,         // random indices 0 to 254: runs longer than the pixels
    PICTURE_SMALL_SPRITES = 3, // 16 colours in flat 10 x 10 blocks: many short runs, stored
};

inline constexpr BenchPicture all_picture_kinds[] = {PICTURE_ONE_COLOUR, PICTURE_SPRITE_SHEET,
                                                    PICTURE_NOISE, PICTURE_SMALL_SPRITES};

// A short name for file names and benchmark labels, such as "sprite_sheet".
const char* picture_name(BenchPicture kind);

// One palette index per pixel, top row first.
std::vector<std::uint8_t> picture_pixels(BenchPicture kind, std::uint16_t width, std::uint16_t height);

// The picture as an 8-bit BMP file with a 256-entry colour table.
std::vector<std::uint8_t> picture_bmp(BenchPicture kind, std::uint16_t width, std::uint16_t height);
