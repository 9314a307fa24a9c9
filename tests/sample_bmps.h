// Small valid BMP files of each layout, with the picture each one holds.
// The damage tests cut and change them; the fuzz seeds start from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/image_types.h"

struct SampleBmp {
    std::string name;
    std::vector<std::uint8_t> bytes;
    IndexedImage picture;        // what decoding the whole file gives
    std::size_t pixels_end = 0;  // size of the file up to its last byte that carries a pixel
};

// The standard layout: 40-byte header, 256 colours, 8 bits, rows bottom-up.
std::vector<SampleBmp> standard_layout_samples();

// The other layouts the reader accepts: a short colour table, rows top-down,
// 4 bits per pixel, RLE8, RLE4 and the OS/2 1.x header.
std::vector<SampleBmp> other_layout_samples();
