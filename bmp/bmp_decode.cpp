// Decoding a BMP file held in memory: headers, colour table, then the rows.
#include <new>

#include "bmp/bmp_decode_steps.h"

namespace {

// Obtains the palette block (all zero) and room for the pixels. The rows of
// an uncompressed picture are appended; an RLE stream may leave pixels
// unset, so its block starts as all index 0.
LoadStatus obtain_blocks(const PictureLayout& layout, IndexedImage& image)
{
    // Widening one side first keeps the product out of int arithmetic, where 65535 x 65535 would
    // overflow.
    const std::size_t pixel_count = std::size_t{layout.width} * layout.height;
    try {
        image.palette.assign(palette_block_size, 0);
        image.pixels.reserve(pixel_count);
        if (layout.compression != COMPRESSION_NONE) {
            image.pixels.assign(pixel_count, 0);
        }
    } catch (const std::bad_alloc&) {
        // Blocks already obtained stay in image; decode_bmp drops them with its local picture.
        return LOAD_NO_MEMORY;
    }
    return LOAD_OK;
}

// Runs the steps in file order, because the cursor never moves back. A failing step ends the
// decode at once and may leave image partly filled, so decode_bmp passes a scratch picture.
LoadStatus decode_picture(ByteSpan bytes, IndexedImage& image, std::uint8_t index_offset)
{
    ByteCursor cursor{bytes};
    BmpHeaders headers;
    PictureLayout layout;
    if (const LoadStatus status = read_bmp_headers(cursor, headers); status != LOAD_OK) {
        return status;
    }
    if (const LoadStatus status = plan_picture(headers, layout); status != LOAD_OK) {
        return status;
    }
    // Comes after plan_picture, whose size limits bound the allocation, and before
    // read_colour_table, which fills the palette block obtained here.
    if (const LoadStatus status = obtain_blocks(layout, image); status != LOAD_OK) {
        return status;
    }
    if (const LoadStatus status = read_colour_table(cursor, layout, image.palette); status != LOAD_OK) {
        return status;
    }
    image.width = layout.width;
    image.height = layout.height;
    // Only RLE8 and RLE4 reach the second branch, since plan_picture turns down the other
    // compressed kinds.
    return layout.compression == COMPRESSION_NONE
               ? read_uncompressed_rows(cursor, layout, image.pixels, index_offset)
               : read_rle_pixels(cursor, layout, image.pixels, index_offset);
}

}  // namespace

const char* load_status_text(LoadStatus status)
{
    switch (status) {
    case LOAD_OK: return "loaded";
    case LOAD_OPEN_FAILED: return "cannot open the file";
    case LOAD_NOT_BMP: return "not a BMP file";
    case LOAD_NO_MEMORY: return "out of memory";
    case LOAD_TRUNCATED: return "the file ends early";
    case LOAD_UNSUPPORTED: return "not a palettized BMP";
    case LOAD_TOO_LARGE: return "the picture is too large";
    case LOAD_CORRUPT: return "the file is damaged";
    }
    // Reached only by a value outside the enumerators.
    return "unknown load status";
}

// Decodes into a local picture and moves it out only on success, so a failure halfway leaves image
// empty. Nothing carries over between calls: after LOAD_TRUNCATED, load_bmp reads more and decodes
// again from the first byte.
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

// Assigning a fresh record also resets the width and height, which clearing the vectors alone
// would not.
void free_indexed_image(IndexedImage& image)
{
    image = IndexedImage{};
}
