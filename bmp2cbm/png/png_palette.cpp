// A palette picture as an IndexedImage: the indices as stored, the PLTE
// entries reduced to 6 bits. The encoder keeps the entries in use in
// ascending order of their index, as for every palettized picture.
#include <algorithm>
#include <new>

#include "bmp2cbm/base/largest_byte_internal.h"
#include "bmp2cbm/png/png_decode_internal.h"

namespace bmp2cbm {

Reason index_palette_samples(PngSamples&& samples, IndexedImage& image)
{
    image = IndexedImage{};
    const std::size_t entries = std::min(samples.plte.size() / palette_entry_size, palette_entry_count);
    if (entries == 0) {
        return Reason::png_no_plte;
    }
    if (largest_byte(samples.samples) >= entries) {
        return Reason::png_index_past_plte;
    }
    IndexedImage indexed;
    indexed.pixels = std::move(samples.samples);
    std::transform(samples.plte.begin(),
                   samples.plte.begin() + static_cast<std::ptrdiff_t>(palette_entry_size * entries),
                   indexed.palette.begin(), to_6_bits);
    indexed.width = samples.width;
    indexed.height = samples.height;
    image = std::move(indexed);
    return Reason::ok;
}

}  // namespace bmp2cbm
