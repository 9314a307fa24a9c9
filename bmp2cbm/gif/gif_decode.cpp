// Decoding the first image of a GIF file held in memory: signature, screen,
// the records up to the first image, then its pixels.
#include <new>

#include "bmp2cbm/gif/gif_decode_internal.h"
#include "bmp2cbm/gif/gif_signature_internal.h"

namespace bmp2cbm {

namespace {

LoadStatus decode_first_image(std::span<const std::uint8_t> bytes, IndexedImage& image)
{
    if (const LoadStatus status = check_gif_signature(bytes); status != LOAD_OK) {
        return status;
    }
    GifInput input{bytes};
    GifHandle gif;
    if (const LoadStatus status = open_gif(input, gif); status != LOAD_OK) {
        return status;
    }
    if (const LoadStatus status = check_screen_size(*gif); status != LOAD_OK) {
        return status;
    }
    if (const LoadStatus status = read_first_image_descriptor(input, *gif); status != LOAD_OK) {
        return status;
    }
    GifLayout layout;
    if (const LoadStatus status = plan_gif_picture(*gif, layout); status != LOAD_OK) {
        return status;
    }
    image.pixels.assign(std::size_t{layout.screen_width} * layout.screen_height, layout.background);
    fill_gif_palette(*layout.table, image.palette);
    if (const LoadStatus status = read_gif_pixels(input, *gif, layout, image.pixels); status != LOAD_OK) {
        return status;
    }
    image.width = layout.screen_width;
    image.height = layout.screen_height;
    return LOAD_OK;
}

}  // namespace

LoadStatus decode_gif(std::span<const std::uint8_t> bytes, IndexedImage& image)
{
    image = IndexedImage{};
    IndexedImage decoded;
    LoadStatus status = LOAD_NO_MEMORY;
    try {
        status = decode_first_image(bytes, decoded);
    } catch (const std::bad_alloc&) {
        status = LOAD_NO_MEMORY;
    }
    if (status == LOAD_OK) {
        image = std::move(decoded);
    }
    return status;
}

}  // namespace bmp2cbm
