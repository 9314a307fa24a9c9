// Checking the header fields and working out the picture's layout.
#include <algorithm>

#include "bmp2cbm/bmp/bmp_decode_internal.h"

namespace bmp2cbm {

namespace {

bool is_bmp_bit_depth(std::uint16_t bits)
{
    switch (bits) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: case 64: return true;
    default: return false;
    }
}

// Windows info headers are 40, 52 and 56 bytes long, or longer than the
// largest OS/2 2.x header (108, 124, ...); OS/2 2.x headers take the other
// sizes from 16 to 64. Under an OS/2 2.x header compression 3 is Huffman 1D
// and 4 is RLE24, not bit fields and JPEG. A 40-byte OS/2 2.x header cannot
// be told from a Windows one and is read as Windows.
bool is_os2_v2_header(std::uint32_t size)
{
    constexpr std::uint32_t largest_os2_v2_header_size = 64;
    return size >= 16 && size <= largest_os2_v2_header_size && size != bmp_info_header_size && size != 52 &&
           size != 56;
}

bool is_direct_colour_depth(std::uint16_t bits) { return bits == 16 || bits == 24 || bits == 32; }

// Reason::ok for the kinds this decoder reads: 1, 2, 4 or 8 bits
// uncompressed, RLE8 at 8 bits and RLE4 at 4 bits, stored bottom row first;
// 16, 24 and 32 bits uncompressed, and 16 and 32 bits with bit fields
// (compression 3, or 6 whose alpha mask is ignored) under a Windows header.
Reason check_picture_kind(const BmpHeaders& headers)
{
    const std::uint16_t bits = headers.bits_per_pixel;
    const bool os2_v2 = is_os2_v2_header(headers.info_header_size);
    if (bits == 0) {
        // Only an embedded JPEG or PNG picture leaves the depth to itself.
        const bool embedded = headers.compression == COMPRESSION_JPEG || headers.compression == COMPRESSION_PNG;
        return embedded ? Reason::bmp_embedded_picture : Reason::bmp_bit_depth;
    }
    if (!is_bmp_bit_depth(bits)) {
        return Reason::bmp_bit_depth;
    }
    const bool bit_fields_depth = bits == 16 || bits == 32;
    switch (headers.compression) {
    case COMPRESSION_NONE: return bits <= 32 ? Reason::ok : Reason::bmp_64_bits;
    case COMPRESSION_RLE8:
    case COMPRESSION_RLE4: {
        const unsigned rle_bits = headers.compression == COMPRESSION_RLE8 ? 8 : 4;
        if (bits != rle_bits) {
            return Reason::bmp_rle_bit_depth;
        }
        return headers.height < 0 ? Reason::bmp_rle_top_down : Reason::ok;
    }
    case COMPRESSION_BITFIELDS:
        if (os2_v2) {
            return Reason::bmp_huffman;
        }
        return bit_fields_depth ? Reason::ok : Reason::bmp_bit_fields_depth;
    case COMPRESSION_ALPHA_BITFIELDS:
        if (os2_v2) {
            return Reason::bmp_unknown_compression;
        }
        return bit_fields_depth ? Reason::ok : Reason::bmp_bit_fields_depth;
    case COMPRESSION_JPEG: return os2_v2 ? Reason::bmp_rle24 : Reason::bmp_embedded_picture;
    case COMPRESSION_PNG: return Reason::bmp_embedded_picture;
    default: return Reason::bmp_unknown_compression;
    }
}

Reason check_data_model(const BmpHeaders& headers)
{
    if (headers.width < 0) {
        return Reason::bmp_negative_width;
    }
    const std::int64_t height = headers.height < 0 ? -headers.height : headers.height;
    const bool fits = headers.width <= max_side && height <= max_side &&
                      headers.width * height <= std::int64_t{max_pixel_count};
    return fits ? Reason::ok : Reason::bmp_too_large;
}

// Works out where the colour table lies and how many of its entries are
// used. The table the header declares must end before the pixels. With a
// colour count of 0 the table has 2^bits entries, or, when the pixels start
// inside those, the whole entries that fit before them (as some writers
// store only the entries they use and count none).
Reason plan_colour_table(const BmpHeaders& headers, BmpLayout& layout)
{
    const std::uint64_t start = std::uint64_t{bmp_file_header_size} + headers.info_header_size;
    const std::uint64_t room = headers.pixel_data_offset - start;
    const std::uint64_t addressable = std::uint64_t{1} << layout.bits_per_pixel;
    std::uint64_t declared = 0;
    if (headers.info_header_size == bmp_os2_v1_header_size) {
        // No colour count: 2^bits entries, or as many as fit before the pixels.
        layout.colour_entry_size = bmp_os2_v1_table_entry_size;
        declared = std::min(addressable, room / bmp_os2_v1_table_entry_size);
    } else if (headers.colour_count == 0) {
        layout.colour_entry_size = bmp_table_entry_size;
        declared = std::min(addressable, room / bmp_table_entry_size);
    } else {
        layout.colour_entry_size = bmp_table_entry_size;
        declared = headers.colour_count;
        if (declared * bmp_table_entry_size > room) {
            return Reason::bmp_colour_table_past_pixels;
        }
    }
    layout.colour_table_start = start;
    layout.colours_used = static_cast<std::size_t>(std::min(declared, addressable));
    return Reason::ok;
}

// The fields of the default layouts: 5-5-5 at 16 bits (the top bit unused),
// 8-8-8 at 32 bits (the top byte unused). 24-bit pixels are stored blue,
// green, red and need none.
ColourFields default_fields(unsigned bits)
{
    if (bits == 16) {
        return {{10, 5}, {5, 5}, {0, 5}};
    }
    return {{16, 8}, {8, 8}, {0, 8}};
}

// A direct-colour picture skips any colour table. Only the bit-field masks
// that follow a 40-byte header must lie before the pixels: 12 bytes, or 16
// with the alpha mask of compression 6.
Reason plan_direct_colour(const BmpHeaders& headers, BmpLayout& layout)
{
    layout.direct_colour = true;
    layout.fields = default_fields(layout.bits_per_pixel);
    if (layout.compression != COMPRESSION_BITFIELDS || headers.info_header_size != bmp_info_header_size) {
        return Reason::ok;
    }
    const std::uint64_t mask_bytes = headers.compression == COMPRESSION_ALPHA_BITFIELDS ? 16 : 12;
    const std::uint64_t masks_end = std::uint64_t{bmp_file_header_size} + headers.info_header_size + mask_bytes;
    return headers.pixel_data_offset < masks_end ? Reason::bmp_masks_past_pixels : Reason::ok;
}

Compression compression_of(std::uint32_t compression)
{
    switch (compression) {
    case COMPRESSION_RLE8: return COMPRESSION_RLE8;
    case COMPRESSION_RLE4: return COMPRESSION_RLE4;
    case COMPRESSION_BITFIELDS:
    case COMPRESSION_ALPHA_BITFIELDS: return COMPRESSION_BITFIELDS;
    default: return COMPRESSION_NONE;
    }
}

}  // namespace

Reason plan_bmp_layout(const BmpHeaders& headers, BmpLayout& layout)
{
    if (const Reason kind = check_picture_kind(headers); kind != Reason::ok) {
        return kind;
    }
    if (const Reason size = check_data_model(headers); size != Reason::ok) {
        return size;
    }
    layout.width = static_cast<std::uint16_t>(headers.width);
    layout.height = static_cast<std::uint16_t>(headers.height < 0 ? -headers.height : headers.height);
    layout.top_down = headers.height < 0;
    layout.bits_per_pixel = headers.bits_per_pixel;
    layout.compression = compression_of(headers.compression);
    layout.pixel_data_offset = headers.pixel_data_offset;
    return is_direct_colour_depth(headers.bits_per_pixel) ? plan_direct_colour(headers, layout)
                                                          : plan_colour_table(headers, layout);
}

}  // namespace bmp2cbm
