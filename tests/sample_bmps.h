// Small valid BMP files of each layout, with the picture each one holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sample_picture.h"

// The standard layout: 40-byte header, 256 colours, 8 bits, rows bottom-up.
std::vector<SamplePicture> standard_layout_samples();

// The other layouts the reader accepts: a short colour table, rows top-down,
// 4 bits per pixel, RLE8, RLE4 and the OS/2 1.x header.
std::vector<SamplePicture> other_layout_samples();
