// A palette picture as an IndexedImage: the indices as stored, the PLTE
// entries reduced to 6 bits. The encoder keeps the entries in use in
// ascending order of their index, as for every palettized picture.
#include <algorithm>
#include <new>

#include "bmp2cbm/png/png_decode_internal.h"

namespace bmp2cbm {

namespace {

// The largest index, in a loop the compiler turns into vector instructions.
std::uint8_t largest_index(const std::vector<std::uint8_t>& indices)
{
    std::uint8_t largest = 0;
    for (const std::uint8_t index : indices) {
        largest = std::max(largest, index);
    }
    return largest;
}

}  // namespace

LoadStatus index_palette_samples(PngSamples&& samples, IndexedImage& image)
{
    image = IndexedImage{};
    const std::size_t entries = std::min(samples.plte.size() / palette_entry_size, palette_entry_count);
    if (entries == 0 || largest_index(samples.samples) >= entries) {
        return LOAD_CORRUPT;
    }
    IndexedImage indexed;
    try {
        indexed.palette.assign(palette_block_size, 0);
    } catch (const std::bad_alloc&) {
        return LOAD_NO_MEMORY;
    }
    indexed.pixels = std::move(samples.samples);
    std::transform(samples.plte.begin(),
                   samples.plte.begin() + static_cast<std::ptrdiff_t>(palette_entry_size * entries),
                   indexed.palette.begin(), to_6_bits);
    indexed.width = samples.width;
    indexed.height = samples.height;
    image = std::move(indexed);
    return LOAD_OK;
}

}  // namespace bmp2cbm
