// The steps of decoding a BMP file, shared by the files of bmp/.
//
// Every step reads through a ByteCursor, which only moves forward and hands
// out a span of bytes only when all of them are present. A step that needs a
// byte the input lacks returns the truncated reason of the part it reads at
// once, so any prefix of a file decodes either as truncated or exactly as
// the whole file does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bmp2cbm/base/byte_order_internal.h"
#include "bmp2cbm/base/records.h"
#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/bmp/bmp_format_internal.h"

namespace bmp2cbm {

using ByteSpan = std::span<const std::uint8_t>;

// The input and the decode limits: how far it may be read (bmp_extent) and
// how many pixels the picture may hold.
struct ByteCursor {
    ByteSpan bytes;
    std::size_t position = 0;
    std::size_t extent = max_bmp_extent;
    std::uint64_t max_pixels = max_pixel_count;
};

// Why the cursor cannot reach position: past its extent, or past the
// end of the input (truncated, the reason of the part being read); ok when
// it can. The extent is checked first, so every prefix of a file gives the
// same answer.
inline Reason reach(const ByteCursor& cursor, std::uint64_t position, Reason truncated)
{
    if (position > cursor.extent) {
        return Reason::bmp_past_extent;
    }
    return position > cursor.bytes.size() ? truncated : Reason::ok;
}

// Hands out the next count bytes and moves past them; on failure the cursor
// stays where it was.
inline Reason take_bytes(ByteCursor& cursor, std::size_t count, ByteSpan& taken, Reason truncated)
{
    if (const Reason reached = reach(cursor, std::uint64_t{cursor.position} + count, truncated);
        reached != Reason::ok) {
        return reached;
    }
    taken = cursor.bytes.subspan(cursor.position, count);
    cursor.position += count;
    return Reason::ok;
}

// Moves forward to position (never back).
inline Reason skip_to(ByteCursor& cursor, std::uint64_t position, Reason truncated)
{
    if (const Reason reached = reach(cursor, position, truncated); reached != Reason::ok) {
        return reached;
    }
    if (position > cursor.position) {
        cursor.position = static_cast<std::size_t>(position);
    }
    return Reason::ok;
}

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
struct BmpLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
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

// Reads the file header and the info header up to the fields it uses.
Reason read_bmp_headers(ByteCursor& cursor, BmpHeaders& headers);

// Checks the headers and works out the layout of a picture this decoder
// reads. Relies on read_bmp_headers having checked that the pixel data
// starts behind the info header.
// A picture of more than max_pixels pixels, or a side over
// max(65,535, max_pixels), is bmp_too_large.
Reason plan_bmp_layout(const BmpHeaders& headers, std::uint64_t max_pixels, BmpLayout& layout);

// Reads the colour masks of a bit-field picture (compression 3 or 6) into
// layout.fields: 12 bytes at byte 54, which lie behind a 40-byte info header
// and inside every longer Windows header. The alpha mask behind them is not
// read.
Reason read_colour_masks(ByteCursor& cursor, BmpLayout& layout);

// Moves to the pixel data and hands out the rows: height rows of stride
// bytes each but the last, of which only its row_bytes are needed, as the
// padding behind the last row may be missing. height is at least 1.
Reason take_rows(ByteCursor& cursor, const BmpLayout& layout, std::size_t stride, std::size_t row_bytes,
                 ByteSpan& rows);

// Reads the rows of a 16, 24 or 32-bit picture as 8-bit colours, top row
// first (width x height, appended to pixels, which is empty on entry).
// Fields narrower than 8 bits are widened by repeating their bits, wider
// ones keep their top 8 bits; alpha and unused bits are not read (alpha
// 255).
Reason read_direct_pixels(ByteCursor& cursor, const BmpLayout& layout, std::vector<Rgba8>& pixels);

// Reads the used colour-table entries, 8 bits a component.
Reason read_colour_table(ByteCursor& cursor, const BmpLayout& layout, std::vector<Rgba8>& table);

// Appends uncompressed rows to pixels (width x height, top row first).
// pixels is empty on entry, with room reserved for the whole picture.
Reason read_uncompressed_rows(ByteCursor& cursor, const BmpLayout& layout, std::vector<std::uint8_t>& pixels);

// Reads an RLE8 or RLE4 stream into pixels, which hold index 0 on entry and
// keep it where the stream sets none.
Reason read_rle_pixels(ByteCursor& cursor, const BmpLayout& layout, std::vector<std::uint8_t>& pixels);

}  // namespace bmp2cbm
