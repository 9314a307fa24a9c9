/*
 * Marks the palette entries that pixels use, then walks them in ascending order to number those
 * kept, and finally maps each pixel to its new number. Pixels using 3, 7 and 9 become 0, 1 and 2.
 */
#include "support/kept_palette.h"

#include <algorithm>
#include <array>

using namespace bmp2cbm;

namespace {

bool same_colour(const IndexedImage& image, std::size_t a, std::size_t b)
{
    return std::equal(&image.palette[3 * a], &image.palette[3 * a + 3], &image.palette[3 * b]);
}

}  // namespace

KeptPalette kept_palette(const IndexedImage& image)
{
    std::array<bool, palette_entry_count> in_use{};
    for (const std::uint8_t index : image.pixels) {
        in_use[index] = true;
    }
    // Equal colours are merged only in this case; with 255 entries or fewer in use, duplicates
    // stay separate.
    const bool every_entry = std::count(in_use.begin(), in_use.end(), true) == palette_entry_count;
    KeptPalette kept;
    // The CBM index of each entry of the picture's palette.
    std::array<std::uint8_t, palette_entry_count> kept_index{};
    for (std::size_t index = 0; index < palette_entry_count; ++index) {
        if (!in_use[index]) {
            continue;
        }
        // Entries are kept in ascending order, so the match found is the smallest index of that
        // colour.
        const auto earlier = every_entry ? std::find_if(kept.entries.begin(), kept.entries.end(),
                                                        [&](std::uint8_t k) { return same_colour(image, k, index); })
                                         : kept.entries.end();
        if (earlier != kept.entries.end()) {
            kept_index[index] = static_cast<std::uint8_t>(earlier - kept.entries.begin());
            continue;
        }
        // Reached only when all 256 are in use and this is the 256th distinct colour.
        if (kept.entries.size() == palette_entry_count - 1) {
            return {true, {}, {}};
        }
        kept_index[index] = static_cast<std::uint8_t>(kept.entries.size());
        kept.entries.push_back(static_cast<std::uint8_t>(index));
    }
    for (const std::uint8_t index : image.pixels) {
        kept.pixels.push_back(kept_index[index]);
    }
    return kept;
}
