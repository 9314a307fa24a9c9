// Reads the binary PGM and PPM pictures the fixtures are compared with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct NetpbmPicture {
    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t channels = 0;  // 1 for PGM (P5), 3 for PPM (P6)
    unsigned maxval = 0;       // 255, or up to 65535 for two bytes a sample
    std::vector<std::uint16_t> samples;  // channels a pixel, top row first
};

// Reads a P5 or P6 file without comments; an empty picture for anything
// else or a file that ends early.
NetpbmPicture read_netpbm(const std::string& path);

// The picture's samples as 8-bit red, green and blue: grey repeated, 16-bit
// samples cut to their high byte.
std::vector<std::uint8_t> rgb_8_bits(const NetpbmPicture& picture);
