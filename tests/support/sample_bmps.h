// Small valid BMP files of each layout, with the picture each one holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/sample_picture.h"

// The standard layout: 40-byte header, 256 colours, 8 bits, rows bottom-up.
std::vector<SamplePicture> standard_layout_samples();

// The other layouts the reader accepts: a short colour table (with its
// count, and with a count of 0), rows top-down, 4 bits per pixel, RLE8, RLE4
// and the OS/2 1.x header.
std::vector<SamplePicture> other_layout_samples();

// Direct colour: 24 bits, 16-bit 5-6-5 bit fields behind a 40-byte header,
// 32-bit bit fields with alpha in a V5 header, rows top-down.
std::vector<SamplePicture> direct_colour_samples();
