// Decoding a PNG file held in memory: libpng's samples, then the Picture
// they make.
#include "bmp2cbm/png/png_decode.h"

#include <algorithm>

#include "bmp2cbm/base/largest_byte_internal.h"
#include "bmp2cbm/png/png_decode_internal.h"

namespace bmp2cbm {

namespace {

// The indices as stored and PLTE's entries with their tRNS alpha (255
// behind tRNS); an index must name an entry.
Reason palettized_picture(PngSamples&& samples, Picture& picture)
{
    const std::size_t entries = std::min(samples.plte.size() / palette_entry_size, palette_entry_count);
    if (entries == 0) {
        return Reason::png_no_plte;
    }
    if (largest_byte(samples.samples) >= entries) {
        return Reason::png_index_past_plte;
    }
    picture.table.reserve(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* entry = &samples.plte[palette_entry_size * i];
        const std::uint8_t alpha = i < samples.trns.size() ? samples.trns[i] : 255;
        picture.table.push_back(Rgba8{entry[0], entry[1], entry[2], alpha});
    }
    picture.indices = std::move(samples.samples);
    return Reason::ok;
}

void direct_picture(const PngSamples& samples, Picture& picture)
{
    picture.pixels.resize(samples.samples.size() / rgba_pixel_size);
    const std::uint8_t* in = samples.samples.data();
    for (Rgba8& colour : picture.pixels) {
        colour = Rgba8{in[0], in[1], in[2], in[3]};
        in += rgba_pixel_size;
    }
}

}  // namespace

Reason picture_of_samples(PngSamples&& samples, Picture& picture)
{
    picture = Picture{};
    Picture made;
    made.width = samples.width;
    made.height = samples.height;
    if (is_palettized(samples)) {
        if (const Reason reason = palettized_picture(std::move(samples), made); reason != Reason::ok) {
            return reason;
        }
    } else {
        direct_picture(samples, made);
    }
    picture = std::move(made);
    return Reason::ok;
}

Reason decode_png(std::span<const std::uint8_t> bytes, Picture& picture)
{
    picture = Picture{};
    PngSamples samples;
    if (const Reason read = read_png_samples(bytes, samples); read != Reason::ok) {
        return read;
    }
    return picture_of_samples(std::move(samples), picture);
}

}  // namespace bmp2cbm
