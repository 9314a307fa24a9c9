/*
 * Builds a smaller palette by searching the entries kept so far for each source colour, and with
 * it a table from old index to new, through which the pixels are then rewritten.
 */
#include <algorithm>
#include <array>

#include "bmp2cbm/cbm/cbm_merge_internal.h"

namespace bmp2cbm {

bool merge_repeated_colours(const IndexedImage& image, IndexedImage& merged)
{
    std::array<std::uint8_t, palette_entry_count> merged_index{};
    Palette palette{};
    std::size_t colour_count = 0;
    for (std::size_t index = 0; index < palette_entry_count; ++index) {
        const auto entry = image.palette.begin() + static_cast<std::ptrdiff_t>(index * palette_entry_size);
        const auto merged_end = palette.begin() + static_cast<std::ptrdiff_t>(colour_count * palette_entry_size);
        std::size_t found = 0;
        // Stops at colour_count when the colour is new. Colours A, B, A, C give the table 0, 1, 0,
        // 2 and the palette A, B, C.
        while (found < colour_count &&
               !std::equal(entry, entry + palette_entry_size, palette.begin() + found * palette_entry_size)) {
            ++found;
        }
        if (found == colour_count) {
            std::copy(entry, entry + palette_entry_size, merged_end);
            ++colour_count;
        }
        merged_index[index] = static_cast<std::uint8_t>(found);
    }
    if (colour_count == palette_entry_count) {
        return false;
    }
    // Allocated before merged is touched, so a throw here leaves merged as it was.
    std::vector<std::uint8_t> pixels(image.pixels.size());
    std::transform(image.pixels.begin(), image.pixels.end(), pixels.begin(),
                   [&](std::uint8_t index) { return merged_index[index]; });
    merged.width = image.width;
    merged.height = image.height;
    merged.pixels = std::move(pixels);
    merged.palette = palette;
    return true;
}

}  // namespace bmp2cbm
