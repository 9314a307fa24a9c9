// Decoding a BMP file held in memory: headers and layout, then the colour
// table and the rows of indices, or the rows of colours.
#include "bmp2cbm/bmp/bmp_decode_internal.h"

namespace bmp2cbm {

namespace {

// The headers, checked, and the colour masks of a bit-field picture; then
// the rest of the info header, whose fields are not used, is passed over.
Reason read_layout(ByteCursor& cursor, BmpLayout& layout)
{
    BmpHeaders headers;
    if (const Reason read = read_bmp_headers(cursor, headers); read != Reason::ok) {
        return read;
    }
    if (const Reason planned = plan_bmp_layout(headers, layout); planned != Reason::ok) {
        return planned;
    }
    if (layout.compression == COMPRESSION_BITFIELDS) {
        if (const Reason read = read_colour_masks(cursor, layout); read != Reason::ok) {
            return read;
        }
    }
    return skip_to(cursor, std::uint64_t{bmp_file_header_size} + headers.info_header_size,
                   Reason::bmp_truncated_headers);
}

// The colour table, then the indices: appended to a reserved block for
// uncompressed rows, into a block of index 0 for an RLE stream, which may
// leave pixels unset.
Reason read_palettized(ByteCursor& cursor, const BmpLayout& layout, Picture& picture)
{
    if (const Reason read = read_colour_table(cursor, layout, picture.table); read != Reason::ok) {
        return read;
    }
    const std::size_t pixel_count = std::size_t{layout.width} * layout.height;
    if (layout.compression == COMPRESSION_NONE) {
        picture.indices.reserve(pixel_count);
        return read_uncompressed_rows(cursor, layout, picture.indices);
    }
    picture.indices.assign(pixel_count, 0);
    return read_rle_pixels(cursor, layout, picture.indices);
}

}  // namespace

Reason decode_bmp(std::span<const std::uint8_t> bytes, Picture& picture)
{
    picture = Picture{};
    ByteCursor cursor{bytes};
    BmpLayout layout;
    if (const Reason read = read_layout(cursor, layout); read != Reason::ok) {
        return read;
    }
    Picture decoded;
    decoded.width = layout.width;
    decoded.height = layout.height;
    const Reason reason = layout.direct_colour ? read_direct_pixels(cursor, layout, decoded.pixels)
                                               : read_palettized(cursor, layout, decoded);
    if (reason == Reason::ok) {
        picture = std::move(decoded);
    }
    return reason;
}

}  // namespace bmp2cbm
