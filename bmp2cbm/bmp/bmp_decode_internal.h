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

#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/base/image.h"
#include "bmp2cbm/base/byte_order_internal.h"

namespace bmp2cbm {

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

// Moves to the pixel data at offset and hands out height rows of stride
// bytes each but the last, of which only its row_bytes are needed: the
// padding behind the last row may be missing. height is at least 1.
inline LoadStatus take_rows(ByteCursor& cursor, std::uint64_t offset, std::size_t stride, std::size_t height,
                            std::size_t row_bytes, ByteSpan& rows)
{
    if (const LoadStatus status = skip_to(cursor, offset); status != LOAD_OK) {
        return status;
    }
    return take_bytes(cursor, stride * (height - 1) + row_bytes, rows);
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

// Where one colour component lies in a 16 or 32-bit direct-colour pixel:
// bits consecutive bits from bit shift up (a mask of 0x7C00 is shift 10,
// bits 5).
struct ColourField {
    unsigned shift = 0;
    unsigned bits = 0;
};

// The red, green and blue fields of a direct-colour pixel.
struct ColourFields {
    ColourField red, green, blue;
};

// The picture as the headers describe it, once they have been checked.
struct PictureLayout {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    bool top_down = false;
    unsigned bits_per_pixel = 0;  // 1, 2, 4 or 8; 16, 24 or 32 for direct colour
    bool direct_colour = false;   // 16, 24 or 32 bits: no index, no colour table read
    Compression compression = COMPRESSION_NONE;  // NONE, RLE8, RLE4 or BITFIELDS
    std::uint32_t pixel_data_offset = 0;
    std::uint64_t colour_table_start = 0;
    std::size_t colour_entry_size = 0;  // 3 under the 12-byte header, else 4
    std::size_t colours_used = 0;       // entries read: at most 2^bits
    ColourFields fields;                // 16 and 32 bits; the default layout until masks are read
};

// A direct-colour picture's 8-bit samples, before the palette rule:
// width x height pixels of red, green, blue, top row first, rows packed.
struct DirectSamples {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<std::uint8_t> rgb;
};

// Reads the file header and the info header up to the fields it uses.
LoadStatus read_bmp_headers(ByteCursor& cursor, BmpHeaders& headers);

// Checks the headers and works out the layout of a picture this decoder
// reads. Relies on read_bmp_headers having checked that the pixel data
// starts behind the info header.
LoadStatus plan_picture(const BmpHeaders& headers, PictureLayout& layout);

// Reads the colour masks of a bit-field picture (compression 3 or 6) into
// layout.fields: 12 bytes at byte 54, which lie behind a 40-byte info header
// and inside every longer Windows header. A colour mask that is empty, has
// a gap, overlaps another or names bits the pixel lacks is LOAD_CORRUPT.
// The alpha mask behind them is not read.
LoadStatus read_colour_masks(ByteCursor& cursor, PictureLayout& layout);

// LOAD_OK when the input holds every byte of the rows of a 16, 24 or
// 32-bit picture, else why not (as reach).
LoadStatus direct_rows_present(const ByteCursor& cursor, const PictureLayout& layout);

// Reads the rows of a 16, 24 or 32-bit picture into rgb (emptied first; its
// capacity should hold them): 8-bit red, green and blue per pixel, top row
// first. Fields narrower than 8 bits are widened by repeating their
// bits, wider ones keep their top 8 bits; alpha and unused bits are ignored.
LoadStatus read_direct_rows(ByteCursor& cursor, const PictureLayout& layout, std::vector<std::uint8_t>& rgb);

// Decodes a direct-colour BMP file up to its 8-bit samples, the step before
// index_direct_colours, so that tests can see every pixel's colour even when
// the picture holds more than 255 of them. A palettized file is
// LOAD_UNSUPPORTED here; other statuses are those of decode_bmp. On failure
// samples is left empty.
LoadStatus decode_bmp_samples(ByteSpan bytes, DirectSamples& samples);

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

}  // namespace bmp2cbm
