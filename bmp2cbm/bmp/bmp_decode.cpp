// Decoding a BMP file held in memory: headers, colour table, then the rows;
// or, for direct colour, the masks, the rows as 8-bit samples and the
// shared palette rule.
#include <algorithm>
#include <new>

#include "bmp2cbm/bmp/bmp_decode_internal.h"
#include "bmp2cbm/base/direct_colour_internal.h"

namespace bmp2cbm {

namespace {

// Obtains the palette block (all zero) and room for the pixels. The rows of
// an uncompressed picture are appended; an RLE stream may leave pixels
// unset, so its block starts as all index 0.
LoadStatus obtain_blocks(const PictureLayout& layout, IndexedImage& image)
{
    const std::size_t pixel_count = std::size_t{layout.width} * layout.height;
    try {
        image.palette.assign(palette_block_size, 0);
        image.pixels.reserve(pixel_count);
        if (layout.compression != COMPRESSION_NONE) {
            image.pixels.assign(pixel_count, 0);
        }
    } catch (const std::bad_alloc&) {
        return LOAD_NO_MEMORY;
    }
    return LOAD_OK;
}

LoadStatus read_layout(ByteCursor& cursor, PictureLayout& layout)
{
    BmpHeaders headers;
    if (const LoadStatus status = read_bmp_headers(cursor, headers); status != LOAD_OK) {
        return status;
    }
    return plan_picture(headers, layout);
}

// The rows of a direct-colour picture as 8-bit samples.
LoadStatus read_samples(ByteCursor& cursor, PictureLayout& layout, DirectSamples& samples)
{
    if (layout.compression == COMPRESSION_BITFIELDS) {
        if (const LoadStatus status = read_colour_masks(cursor, layout); status != LOAD_OK) {
            return status;
        }
    }
    // No block is obtained before every row is there: a file read in steps
    // is decoded again after each step.
    if (const LoadStatus status = direct_rows_present(cursor, layout); status != LOAD_OK) {
        return status;
    }
    try {
        samples.rgb.reserve(std::size_t{layout.width} * layout.height * rgb_pixel_size);
    } catch (const std::bad_alloc&) {
        return LOAD_NO_MEMORY;
    }
    samples.width = layout.width;
    samples.height = layout.height;
    return read_direct_rows(cursor, layout, samples.rgb);
}

LoadStatus decode_direct_colour(ByteCursor& cursor, PictureLayout& layout, IndexedImage& image,
                                std::uint8_t index_offset)
{
    DirectSamples samples;
    if (const LoadStatus status = read_samples(cursor, layout, samples); status != LOAD_OK) {
        return status;
    }
    const LoadStatus status = index_direct_colours(samples.width, samples.height, samples.rgb, image);
    if (status == LOAD_OK && index_offset != 0) {
        std::transform(image.pixels.begin(), image.pixels.end(), image.pixels.begin(),
                       [index_offset](std::uint8_t i) { return static_cast<std::uint8_t>(i + index_offset); });
    }
    return status;
}

LoadStatus decode_picture(ByteSpan bytes, IndexedImage& image, std::uint8_t index_offset)
{
    ByteCursor cursor{bytes};
    PictureLayout layout;
    if (const LoadStatus status = read_layout(cursor, layout); status != LOAD_OK) {
        return status;
    }
    if (layout.direct_colour) {
        return decode_direct_colour(cursor, layout, image, index_offset);
    }
    if (const LoadStatus status = obtain_blocks(layout, image); status != LOAD_OK) {
        return status;
    }
    if (const LoadStatus status = read_colour_table(cursor, layout, image.palette); status != LOAD_OK) {
        return status;
    }
    image.width = layout.width;
    image.height = layout.height;
    return layout.compression == COMPRESSION_NONE
               ? read_uncompressed_rows(cursor, layout, image.pixels, index_offset)
               : read_rle_pixels(cursor, layout, image.pixels, index_offset);
}

}  // namespace

LoadStatus decode_bmp(std::span<const std::uint8_t> bytes, IndexedImage& image,
                      std::uint8_t index_offset)
{
    image = IndexedImage{};
    IndexedImage decoded;
    const LoadStatus status = decode_picture(bytes, decoded, index_offset);
    if (status == LOAD_OK) {
        image = std::move(decoded);
    }
    return status;
}

LoadStatus decode_bmp_samples(ByteSpan bytes, DirectSamples& samples)
{
    samples = DirectSamples{};
    ByteCursor cursor{bytes};
    PictureLayout layout;
    LoadStatus status = read_layout(cursor, layout);
    if (status == LOAD_OK && !layout.direct_colour) {
        status = LOAD_UNSUPPORTED;
    }
    DirectSamples read;
    if (status == LOAD_OK) {
        status = read_samples(cursor, layout, read);
    }
    if (status == LOAD_OK) {
        samples = std::move(read);
    }
    return status;
}

void free_indexed_image(IndexedImage& image)
{
    image = IndexedImage{};
}

}  // namespace bmp2cbm
