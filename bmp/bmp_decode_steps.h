// The steps of decoding a BMP file, shared by the files of bmp/.
//
// Every step reads through a ByteCursor, which only moves forward and hands
// out a span of bytes only when all of them are present. A step that needs a
// byte the input lacks returns LOAD_TRUNCATED at once, so any prefix of a
// file decodes either as LOAD_TRUNCATED or exactly as the whole file does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bmp/bmp_decode.h"
#include "image/little_endian.h"

using ByteSpan = std::span<const std::uint8_t>;

struct ByteCursor {
    ByteSpan bytes;
    std::size_t position = 0;
};

// Why the cursor cannot reach position: LOAD_TOO_LARGE past max_bmp_extent,
// LOAD_TRUNCATED past the end of the input, LOAD_OK when it can. The limit
// is checked first, so every prefix of a file gives the same answer.
inline LoadStatus reach(const ByteCursor& cursor, std::uint64_t position)
{
    if (position > max_bmp_extent) {
        return LOAD_TOO_LARGE;
    }
    return position > cursor.bytes.size() ? LOAD_TRUNCATED : LOAD_OK;
}

// Hands out the next count bytes and moves past them; on failure the cursor
// stays where it was.
inline LoadStatus take_bytes(ByteCursor& cursor, std::size_t count, ByteSpan& taken)
{
    if (const LoadStatus status = reach(cursor, std::uint64_t{cursor.position} + count);
        status != LOAD_OK) {
        return status;
    }
    taken = cursor.bytes.subspan(cursor.position, count);
    cursor.position += count;
    return LOAD_OK;
}

// Moves forward to position (never back).
inline LoadStatus skip_to(ByteCursor& cursor, std::uint64_t position)
{
    if (const LoadStatus status = reach(cursor, position); status != LOAD_OK) {
        return status;
    }
    if (position > cursor.position) {
        cursor.position = static_cast<std::size_t>(position);
    }
    return LOAD_OK;
}

inline constexpr std::uint32_t file_header_size = 14;
inline constexpr std::uint32_t os2_v1_header_size = 12;

enum Compression : std::uint32_t {
    COMPRESSION_NONE = 0,
    COMPRESSION_RLE8 = 1,
    COMPRESSION_RLE4 = 2,
    COMPRESSION_BITFIELDS = 3,        // Huffman 1D under an OS/2 2.x header
    COMPRESSION_JPEG = 4,             // RLE24 under an OS/2 2.x header
    COMPRESSION_PNG = 5,
    COMPRESSION_ALPHA_BITFIELDS = 6,
};

// The header fields the decoder uses. Fields an info header is too short to
// hold are 0; the 12-byte header has no compression or colour count.
struct BmpHeaders {
    std::uint32_t pixel_data_offset = 0;
    std::uint32_t info_header_size = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: rows stored top row first
    std::uint16_t bits_per_pixel = 0;
    std::uint32_t compression = COMPRESSION_NONE;
    std::uint32_t colour_count = 0;  // 0 means 2^bits
};

// The picture as the headers describe it, once they have been checked.
struct PictureLayout {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    bool top_down = false;
    unsigned bits_per_pixel = 0;  // 1, 2, 4 or 8
    Compression compression = COMPRESSION_NONE;
    std::uint32_t pixel_data_offset = 0;
    std::uint64_t colour_table_start = 0;
    std::size_t colour_entry_size = 0;  // 3 under the 12-byte header, else 4
    std::size_t colours_used = 0;       // entries read: at most 2^bits
};

// Reads the file header and the info header up to the fields it uses.
LoadStatus read_bmp_headers(ByteCursor& cursor, BmpHeaders& headers);

// Checks the headers and works out the layout of a picture this decoder
// reads. Relies on read_bmp_headers having checked that the pixel data
// starts behind the info header.
LoadStatus plan_picture(const BmpHeaders& headers, PictureLayout& layout);

// Reads the used colour-table entries into palette (palette_block_size
// bytes, zero behind the table).
LoadStatus read_colour_table(ByteCursor& cursor, const PictureLayout& layout,
                             std::vector<std::uint8_t>& palette);

// Appends uncompressed rows to pixels (width x height, top row first),
// adding index_offset to every index. pixels is empty on entry, with room
// reserved for the whole picture.
LoadStatus read_uncompressed_rows(ByteCursor& cursor, const PictureLayout& layout,
                                  std::vector<std::uint8_t>& pixels, std::uint8_t index_offset);

// Reads an RLE8 or RLE4 stream into pixels, which hold index 0 on entry and
// keep it where the stream sets none; then adds index_offset to every pixel.
LoadStatus read_rle_pixels(ByteCursor& cursor, const PictureLayout& layout,
                           std::vector<std::uint8_t>& pixels, std::uint8_t index_offset);
