/*
 * Shrinks a picture that fits_cbm refuses, either by averaging areas or by keeping one pixel of
 * each block. Both entry points empty scaled and run check_picture before a helper reads a pixel,
 * so the helpers index the table and the blocks without range checks of their own. Because scaled
 * is emptied first, it must not be the same object as picture.
 */
#include "bmp2cbm/colour/resize.h"

#include <climits>
#include <new>
#include <stb_image_resize.h>
#include <vector>

#include "bmp2cbm/colour/picture_check_internal.h"
#include "bmp2cbm/colour/picture_size.h"

namespace bmp2cbm {

namespace {

static_assert(sizeof(Rgba8) == 4, "the resampler reads and writes Rgba8 as four bytes");

constexpr int rgba_channels = 4;
constexpr int alpha_channel = 3;

std::vector<Rgba8> direct_pixels(const Picture& picture)
{
    if (!picture.palettized()) {
        return picture.pixels;
    }
    std::vector<Rgba8> pixels;
    pixels.reserve(picture.indices.size());
    for (const std::uint8_t i : picture.indices) {
        pixels.push_back(picture.table[i]);
    }
    return pixels;
}

Reason box_filtered(const Picture& picture, PictureSize size, Picture& scaled)
{
    // The resampler takes its sizes as int and, given a stride of 0, works out the bytes of a row
    // itself as width x 4. A width of 536,870,911 gives 2,147,483,644 and passes; one more would
    // exceed INT_MAX.
    if (picture.width > INT_MAX || picture.height > INT_MAX ||
        std::uint64_t{picture.width} * rgba_channels > INT_MAX) {
        return Reason::too_large;
    }
    const std::vector<Rgba8> source = direct_pixels(picture);
    Picture made;
    made.width = size.width;
    made.height = size.height;
    made.pixels.resize(std::size_t{size.width} * size.height);
    // Without STBIR_FLAG_ALPHA_PREMULTIPLIED the resampler premultiplies the
    // colours by alpha before it filters and divides after.
    const int done = stbir_resize_uint8_generic(
        reinterpret_cast<const unsigned char*>(source.data()), static_cast<int>(picture.width),
        static_cast<int>(picture.height), 0, reinterpret_cast<unsigned char*>(made.pixels.data()),
        static_cast<int>(size.width), static_cast<int>(size.height), 0, rgba_channels, alpha_channel, 0,
        STBIR_EDGE_CLAMP, STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR, nullptr);
    if (done == 0) {
        return Reason::no_memory;
    }
    // Moved only after success, so scaled is still empty on the returns above.
    scaled = std::move(made);
    return Reason::ok;
}

Picture every_kth_pixel(const Picture& picture, std::uint32_t k)
{
    Picture made;
    // Rounding up keeps the partial block at the edge: a width of 5 with k = 2 gives 3 columns,
    // read from x = 0, 2 and 4. The last column read is therefore still inside the picture.
    made.width = static_cast<std::uint32_t>((std::uint64_t{picture.width} + k - 1) / k);
    made.height = static_cast<std::uint32_t>((std::uint64_t{picture.height} + k - 1) / k);
    // Copied whole, so the indices keep their meaning even if some entries are no longer used.
    made.table = picture.table;
    for (std::uint64_t y = 0; y < made.height; ++y) {
        for (std::uint64_t x = 0; x < made.width; ++x) {
            const std::size_t at = y * k * picture.width + x * k;
            if (picture.palettized()) {
                made.indices.push_back(picture.indices[at]);
            } else {
                made.pixels.push_back(picture.pixels[at]);
            }
        }
    }
    return made;
}

}  // namespace

Reason fit_size_filtered(const Picture& picture, Picture& scaled)
{
    scaled = Picture{};
    if (const Reason reason = check_picture(picture); reason != Reason::ok) {
        return reason;
    }
    const PictureSize size{picture.width, picture.height};
    if (fits_cbm(size)) {
        scaled = picture;
        return Reason::ok;
    }
    try {
        return box_filtered(picture, filtered_fit_size(size), scaled);
    } catch (const std::bad_alloc&) {
        scaled = Picture{};
        return Reason::no_memory;
    }
}

Reason fit_size_pixels(const Picture& picture, Picture& scaled)
{
    scaled = Picture{};
    if (const Reason reason = check_picture(picture); reason != Reason::ok) {
        return reason;
    }
    try {
        // For a picture that fits, the factor is 1 and each pixel is kept.
        scaled = every_kth_pixel(picture, pixel_fit_factor({picture.width, picture.height}));
    } catch (const std::bad_alloc&) {
        scaled = Picture{};
        return Reason::no_memory;
    }
    return Reason::ok;
}

}  // namespace bmp2cbm
