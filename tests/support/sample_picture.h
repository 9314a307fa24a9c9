// A small valid picture file and what decoding it gives. The damage tests
// cut and change such samples; the fuzz seeds start from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "bmp2cbm/base/records.h"

struct SamplePicture {
    std::string name;
    std::vector<std::uint8_t> bytes;
    bmp2cbm::IndexedImage picture;    // what decoding the whole file gives
    std::size_t pixels_end = 0;       // size of the file up to its last byte that carries a pixel
    std::size_t headers_end = 0;      // size of the headers, whose every byte the damage tests change
    bool every_byte_checked = false;  // the headers are under a checksum: no change of one byte converts
};

// Beside SamplePicture, so that GoogleTest names a sample by its name.
inline void PrintTo(const SamplePicture& sample, std::ostream* out) { *out << sample.name; }
