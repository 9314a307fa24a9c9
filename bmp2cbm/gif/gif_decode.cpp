// Decoding the first image of a GIF file held in memory: signature, screen,
// the records up to the first image, then its pixels.
#include <new>

#include "bmp2cbm/gif/gif_decode_internal.h"
#include "bmp2cbm/gif/gif_signature_internal.h"

namespace bmp2cbm {

namespace {

Reason decode_first_image(std::span<const std::uint8_t> bytes, IndexedImage& image)
{
    if (const Reason signature = check_gif_signature(bytes); signature != Reason::ok) {
        return signature;
    }
    // giflib keeps a pointer to input for its reads, so input is declared before gif and outlives
    // it.
    GifInput input{bytes};
    GifHandle gif;
    if (const Reason opened = open_gif(input, gif); opened != Reason::ok) {
        return opened;
    }
    if (const Reason screen = check_screen_size(*gif); screen != Reason::ok) {
        return screen;
    }
    if (const Reason read = read_first_image_descriptor(input, *gif); read != Reason::ok) {
        return read;
    }
    GifLayout layout;
    if (const Reason planned = plan_gif_picture(*gif, layout); planned != Reason::ok) {
        return planned;
    }
    // Every pixel starts as background, so those the first image leaves uncovered need no later
    // step: a 320 x 200 screen gets 64,000 indices.
    image.pixels.assign(std::size_t{layout.screen_width} * layout.screen_height, layout.background);
    // The table belongs to giflib and goes with gif, so its colours are copied out while gif is
    // open.
    fill_gif_palette(*layout.table, image.palette);
    if (const Reason read = read_gif_pixels(input, *gif, layout, image.pixels); read != Reason::ok) {
        return read;
    }
    image.width = layout.screen_width;
    image.height = layout.screen_height;
    return Reason::ok;
}

}  // namespace

Reason decode_gif(std::span<const std::uint8_t> bytes, IndexedImage& image)
{
    image = IndexedImage{};
    // Decoding fills a separate picture, since a failure in a late row leaves pixels and palette
    // already set; image receives it only on success.
    IndexedImage decoded;
    Reason reason = Reason::no_memory;
    try {
        reason = decode_first_image(bytes, decoded);
    } catch (const std::bad_alloc&) {
        reason = Reason::no_memory;
    }
    if (reason == Reason::ok) {
        image = std::move(decoded);
    }
    return reason;
}

}  // namespace bmp2cbm
