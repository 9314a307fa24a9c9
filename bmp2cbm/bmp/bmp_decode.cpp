// Decoding a BMP file held in memory: headers and layout, then the colour
// table and the rows, or, for direct colour, the rows through the shared
// palette rule.
#include <algorithm>
#include <new>

#include "bmp2cbm/bmp/bmp_decode_internal.h"

namespace bmp2cbm {

namespace {

// Obtains the palette block (all zero) and room for the pixels. The rows of
// an uncompressed picture are appended; an RLE stream may leave pixels
// unset, so its block starts as all index 0.
Reason obtain_blocks(const BmpLayout& layout, IndexedImage& image)
{
    const std::size_t pixel_count = std::size_t{layout.width} * layout.height;
    try {
        image.pixels.reserve(pixel_count);
        if (layout.compression != COMPRESSION_NONE) {
            image.pixels.assign(pixel_count, 0);
        }
    } catch (const std::bad_alloc&) {
        return Reason::no_memory;
    }
    return Reason::ok;
}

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

Reason read_palettized(ByteCursor& cursor, const BmpLayout& layout, IndexedImage& image, std::uint8_t index_offset)
{
    if (const Reason obtained = obtain_blocks(layout, image); obtained != Reason::ok) {
        return obtained;
    }
    if (const Reason read = read_colour_table(cursor, layout, image.palette); read != Reason::ok) {
        return read;
    }
    image.width = layout.width;
    image.height = layout.height;
    return layout.compression == COMPRESSION_NONE ? read_uncompressed_rows(cursor, layout, image.pixels, index_offset)
                                                  : read_rle_pixels(cursor, layout, image.pixels, index_offset);
}

void add_index_offset(std::vector<std::uint8_t>& pixels, std::uint8_t index_offset)
{
    for (std::uint8_t& index : pixels) {
        index = static_cast<std::uint8_t>(index + index_offset);
    }
}

}  // namespace

Reason decode_bmp(std::span<const std::uint8_t> bytes, IndexedImage& image, std::uint8_t index_offset)
{
    image = IndexedImage{};
    ByteCursor cursor{bytes};
    BmpLayout layout;
    if (const Reason read = read_layout(cursor, layout); read != Reason::ok) {
        return read;
    }
    IndexedImage decoded;
    Reason reason = Reason::ok;
    if (layout.direct_colour) {
        reason = read_direct_colour(cursor, layout, decoded);
        if (reason == Reason::ok && index_offset != 0) {
            add_index_offset(decoded.pixels, index_offset);
        }
    } else {
        reason = read_palettized(cursor, layout, decoded, index_offset);
    }
    if (reason == Reason::ok) {
        image = std::move(decoded);
    }
    return reason;
}

Reason decode_bmp_samples(ByteSpan bytes, DirectSamples& samples)
{
    samples = DirectSamples{};
    ByteCursor cursor{bytes};
    BmpLayout layout;
    Reason reason = read_layout(cursor, layout);
    if (reason == Reason::ok && !layout.direct_colour) {
        reason = Reason::bmp_not_direct_colour;
    }
    DirectSamples read;
    if (reason == Reason::ok) {
        reason = read_direct_samples(cursor, layout, read);
    }
    if (reason == Reason::ok) {
        samples = std::move(read);
    }
    return reason;
}

}  // namespace bmp2cbm
