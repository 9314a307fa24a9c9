// Small valid PNG files of a few kinds, with the picture each one holds.
#pragma once

#include <vector>

#include "support/sample_picture.h"

// An RGB picture of 8 bits, a 4-bit palette picture stored interlaced and a
// grey picture with alpha of 16 bits, each followed by a few bytes behind
// IEND, which the decoder never reads. Every byte up to IEND's end is under
// a CRC, so every_byte_checked is set; the decoder reads through IEND, so
// pixels_end is IEND's end, and headers_end is IHDR's.
std::vector<SamplePicture> png_samples();
