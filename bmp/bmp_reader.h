// Reading palettized BMP pictures into an IndexedImage.
//
// A BMP file starts with a 14-byte file header: the signature "BM", the file
// size, two reserved words and the offset of the pixel data. An info header
// follows whose first four bytes give its own size: 12 for the OS/2 1.x
// header (16-bit width and height), 16 to 64 for OS/2 2.x headers, 40 for the
// Windows header and 108 or 124 for its later versions. Behind the info
// header comes the colour table, then, at the pixel-data offset, the rows:
// bottom row first unless the height is negative, each row padded to a
// multiple of 4 bytes, or an RLE stream when the picture is compressed.
//
// The decoder reads only forward, checks every size against the 16-bit data
// model before it allocates anything, and never reads past the bytes it is
// given. Colour-table entries become 6-bit palette entries (component >> 2);
// the palette block always holds 256 entries, zero behind a short table.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "image/image_types.h"

enum LoadStatus : std::uint8_t {
    LOAD_OK = 0,
    LOAD_OPEN_FAILED = 1,  // the file cannot be opened or read
    LOAD_NOT_BMP = 2,      // no "BM" signature
    LOAD_NO_MEMORY = 3,
    LOAD_TRUNCATED = 4,    // the file ends before a byte the picture needs
    LOAD_UNSUPPORTED = 5,  // a valid BMP of a kind that is not palettized
    LOAD_TOO_LARGE = 6,    // outside the 16-bit data model
    LOAD_CORRUPT = 7,      // fields that contradict each other or the format
};

const char* load_status_text(LoadStatus status);

// Decodes a whole BMP file held in memory. index_offset is added, modulo
// 256, to every pixel index read. On failure image is left empty.
LoadStatus decode_bmp(std::span<const std::uint8_t> bytes, IndexedImage& image,
                      std::uint8_t index_offset = 0);

// Reads the BMP file at path and decodes it; reads no more of the file than
// the picture needs.
LoadStatus load_bmp(const std::string& path, IndexedImage& image, std::uint8_t index_offset = 0);

// Empties image; safe on a record that was never filled.
void free_indexed_image(IndexedImage& image);
