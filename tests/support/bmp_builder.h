// Builds BMP files in memory, so each test states the picture it needs.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "bmp2cbm/base/records.h"

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
};

struct BmpPlan {
    std::int32_t width = 0;
    std::int32_t height = 0;                // negative: rows stored top row first
    std::uint16_t bits_per_pixel = 8;
    std::uint32_t compression = 0;
    std::uint32_t info_header_size = 40;    // 12 writes the OS/2 1.x header
    std::uint32_t colour_count = 0;         // the header field; 0 means 2^bits
    std::vector<Rgb> colours;               // the colour table as written
    std::size_t gap = 0;                    // bytes between colour table and pixels
    std::vector<std::uint8_t> pixels;       // one index per pixel, top row first
    std::vector<std::uint8_t> pixel_data;   // stored as is instead, when not empty
    std::vector<std::uint32_t> masks;       // bit-field masks: inside a header of 52 bytes
                                            // or more (from its byte 40), else behind it
};

// The colour table entries written are colours; the pixels are packed at
// bits_per_pixel, most significant bits first, rows padded to 4 bytes and
// stored bottom row first unless the height is negative. The pixel-data
// offset points behind the gap.
std::vector<std::uint8_t> make_bmp(const BmpPlan& plan);

// Where make_bmp puts the pixel data of plan.
std::size_t pixel_data_offset(const BmpPlan& plan);

// Rows of direct-colour pixels for BmpPlan::pixel_data: each pixel value
// stored in bits / 8 little-endian bytes (24 bits: blue, green, red of
// 0xRRGGBB), rows padded to 4 bytes, bottom row first unless height < 0.
// pixels are given top row first.
std::vector<std::uint8_t> direct_rows(std::int32_t width, std::int32_t height, unsigned bits,
                                      const std::vector<std::uint32_t>& pixels);

// A table of count distinct colours: entry i is red i, green 255 - i, blue 3i.
std::vector<Rgb> distinct_colours(std::size_t count);

// Overwrites the little-endian field at byte at of a built file.
void set_u16(std::vector<std::uint8_t>& file, std::size_t at, std::uint16_t value);
void set_u32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value);

// The standard layout: 40-byte header, 256 colours, offset 1078.
BmpPlan standard_bmp(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> pixels);

// 16 x 16, every index of a 256-entry table once, the 256 colours distinct
// even reduced to 6 bits: a picture no CBM file can hold.
std::vector<std::uint8_t> all_256_distinct_colours_bmp();

// A picture as loaded, for tests that start behind the decoder. Palette
// entry i is (i % 64, i / 4 % 64, 63 - i % 64), so neighbouring entries differ.
bmp2cbm::IndexedImage indexed_image(std::uint16_t width, std::uint16_t height, std::vector<std::uint8_t> pixels);

// A 1 x 1 picture of index 0 whose palette block is size bytes long, or
// whose palette byte at is value: records a writer must refuse.
bmp2cbm::IndexedImage with_component(std::size_t at, std::uint8_t value);
