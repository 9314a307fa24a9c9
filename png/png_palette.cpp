// A palette picture as an IndexedImage: the indices as stored, the PLTE
// entries reduced to 6 bits. The encoder keeps the entries in use in
// ascending order of their index, as for every palettized picture.
#include <algorithm>
#include <new>

#include "png/png_decode_steps.h"

LoadStatus index_palette_samples(const PngSamples& samples, IndexedImage& image)
{
    image = IndexedImage{};
    const std::size_t entries = std::min(samples.plte.size() / palette_entry_size, palette_entry_count);
    const bool indices_fit = std::all_of(samples.samples.begin(), samples.samples.end(),
                                         [entries](std::uint8_t index) { return index < entries; });
    if (!indices_fit) {
        return LOAD_CORRUPT;
    }
    IndexedImage indexed;
    try {
        indexed.palette.assign(palette_block_size, 0);
        indexed.pixels = samples.samples;
    } catch (const std::bad_alloc&) {
        return LOAD_NO_MEMORY;
    }
    std::transform(samples.plte.begin(),
                   samples.plte.begin() + static_cast<std::ptrdiff_t>(palette_entry_size * entries),
                   indexed.palette.begin(), to_6_bits);
    indexed.width = samples.width;
    indexed.height = samples.height;
    image = std::move(indexed);
    return LOAD_OK;
}
