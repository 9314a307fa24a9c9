/*
 * Converts between the record shapes that tests compare, and runs the library's reading and
 * decoding steps on their behalf. Both decoding functions clear their output before anything can
 * fail, so a result from an earlier call never passes for a new one.
 */
#include "support/indexed.h"

#include <vector>

#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/file/file_read_internal.h"
#include "bmp2cbm/loader/loader.h"

using namespace bmp2cbm;

ViewImage view_of(const IndexedImage& image, std::size_t colour_count)
{
    ViewImage view;
    view.width = image.width;
    view.height = image.height;
    // The count is narrowed to 16 bits, so a test can pass 257 and have it arrive as such.
    view.colour_count = static_cast<std::uint16_t>(colour_count);
    view.pixels = image.pixels;
    view.palette = image.palette;
    return view;
}

IndexedImage indexed_of(const ViewImage& view)
{
    IndexedImage image;
    image.width = view.width;
    image.height = view.height;
    image.pixels = view.pixels;
    image.palette = view.palette;
    return image;
}

Reason load_indexed(const std::string& path, IndexedImage& image)
{
    image = IndexedImage{};
    std::vector<std::uint8_t> bytes;
    // The size limit goes to the reader, and a failed read returns its own reason before any
    // decoding.
    if (const Reason read = read_file(path, max_picture_extent(), bytes); read != Reason::ok) {
        return read;
    }
    return decode_indexed(bytes, image);
}

Reason decode_bmp_samples(std::span<const std::uint8_t> bytes, DirectSamples& samples)
{
    samples = DirectSamples{};
    Picture picture;
    if (const Reason decoded = decode_bmp(bytes, picture); decoded != Reason::ok) {
        return decoded;
    }
    // Checked before samples is filled, so this refusal too leaves it empty.
    if (picture.palettized()) {
        return Reason::bmp_not_direct_colour;
    }
    samples.width = static_cast<std::uint16_t>(picture.width);
    samples.height = static_cast<std::uint16_t>(picture.height);
    for (const Rgba8& colour : picture.pixels) {
        samples.rgb.insert(samples.rgb.end(), {colour.red, colour.green, colour.blue});
    }
    return Reason::ok;
}
