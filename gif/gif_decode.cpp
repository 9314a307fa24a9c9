/*
 * Refuses every GIF as LOAD_UNSUPPORTED without reading its bytes, leaving image empty.
 */
#include "gif/gif_decode.h"

LoadStatus decode_gif(std::span<const std::uint8_t>, IndexedImage& image)
{
    image = IndexedImage{};
    return LOAD_UNSUPPORTED;
}
