// Builds PNG files in memory, so each test states the picture it needs:
// whole files written with libpng, and single chunks to splice into them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"

struct PngPlan {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int colour_type = 0;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    int bit_depth = 8;
    bool interlaced = false;
    // The samples as PNG stores them, top row first, rows packed to whole
    // bytes (png_row_bytes each) without filter bytes; 16-bit samples high
    // byte first.
    Bytes rows;
    Bytes plte;  // 3 bytes an entry; written when not empty
};

// The samples a pixel of colour_type has: 1 to 4.
int png_channels(int colour_type);

// The 8 bytes every PNG file starts with.
extern const Bytes png_signature;

// The parts one after another.
Bytes concatenated(const std::vector<Bytes>& parts);

// The bytes of one stored row of plan.
std::size_t png_row_bytes(const PngPlan& plan);

// The file libpng writes for plan: IHDR, PLTE when given, IDAT, IEND.
// Palette indices are stored as given, also past the end of PLTE. Empty
// when the rows do not fit the plan or libpng refuses it.
Bytes make_png(const PngPlan& plan);

// One chunk: length, type, data and the CRC of type and data.
Bytes png_chunk(const std::string& type, const Bytes& data);

// The 13 data bytes of an IHDR chunk.
Bytes ihdr_data(std::uint32_t width, std::uint32_t height, int bit_depth, int colour_type, bool interlaced);

// A chunk of a file: where it starts (its length field) and where it ends
// (behind its CRC).
struct PngChunkPlace {
    std::string type;
    std::size_t start = 0;
    std::size_t end = 0;
};

// The chunks of file in order, walked by their length fields from byte 8,
// as far as whole chunks go.
std::vector<PngChunkPlace> png_chunks(const Bytes& file);

// The first chunk of type in file; one of empty type when there is none.
PngChunkPlace find_png_chunk(const Bytes& file, const std::string& type);

// file with chunk inserted in front of the first chunk of type before (at
// the end when there is none).
Bytes insert_png_chunk(const Bytes& file, const std::string& before, const Bytes& chunk);

// file without its chunks of type.
Bytes remove_png_chunks(const Bytes& file, const std::string& type);

// raw compressed as one zlib stream, with zlib; empty when zlib fails.
Bytes zlib_compressed(const Bytes& raw);

// Writes the big-endian 32-bit value at byte at.
void put_be32(Bytes& file, std::size_t at, std::uint32_t value);
