/*
 * Answers LOAD_UNSUPPORTED for any PNG bytes, after emptying the caller's image.
 */
#include "png/png_decode.h"

LoadStatus decode_png(std::span<const std::uint8_t>, IndexedImage& image)
{
    image = IndexedImage{};
    return LOAD_UNSUPPORTED;
}
