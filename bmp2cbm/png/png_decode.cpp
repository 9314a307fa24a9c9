// Decoding a PNG file held in memory: libpng's samples, then the palette
// rule of their kind.
#include "bmp2cbm/png/png_decode.h"

#include "bmp2cbm/base/direct_colour_internal.h"
#include "bmp2cbm/png/png_decode_internal.h"

namespace bmp2cbm {

Reason decode_png(std::span<const std::uint8_t> bytes, IndexedImage& image)
{
    image = IndexedImage{};
    PngSamples samples;
    if (const Reason read = read_png_samples(bytes, samples); read != Reason::ok) {
        return read;
    }
    return is_palettized(samples)
               ? index_palette_samples(std::move(samples), image)
               : index_direct_colours(packed_rgb_rows(samples.samples.data(), samples.width, samples.height), image);
}

}  // namespace bmp2cbm
