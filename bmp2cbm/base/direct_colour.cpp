#include "bmp2cbm/base/direct_colour_internal.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "bmp2cbm/base/code_path_internal.h"
#include "bmp2cbm/base/colour_set_internal.h"

namespace bmp2cbm {

// Two passes over the rows: the first adds every colour to the set
// (colour_set_internal.h), the second writes each pixel's index, its
// colour's rank in the set, so no pass renumbers the indices afterwards.
// Most pictures that hold few colours repeat themselves, so a row equal to
// the row above is neither looked at nor indexed but copied, and a pixel
// equal to the pixel before it takes its index without a look-up.

namespace {

template <bool bgr>
bool add_colours(const std::uint8_t* row, std::size_t width, ColourSet& set)
{
    std::uint32_t previous = ~std::uint32_t{0};  // no 24-bit colour
    for (std::size_t x = 0; x < width; ++x) {
        const std::uint32_t samples = samples_of(row + rgb_pixel_size * x);
        if (samples != previous) {
            if (!add_colour(set, key_of<bgr>(samples))) {
                return false;
            }
            previous = samples;
        }
    }
    return true;
}

template <bool bgr>
void write_indices(const std::uint8_t* row, std::size_t width, const ColourSet& set, std::uint8_t* indices)
{
    std::uint32_t previous = ~std::uint32_t{0};
    std::uint8_t index = 0;
    for (std::size_t x = 0; x < width; ++x) {
        const std::uint32_t samples = samples_of(row + rgb_pixel_size * x);
        if (samples != previous) {
            index = index_of(set, key_of<bgr>(samples));
            previous = samples;
        }
        indices[x] = index;
    }
}

// Marks each row equal to the row above it.
void mark_repeated_rows(const DirectRows& rows, std::vector<std::uint8_t>& repeats)
{
    const std::size_t row_bytes = rgb_pixel_size * rows.width;
    for (std::size_t y = 1; y < rows.height; ++y) {
        const std::uint8_t* row = rows.top + static_cast<std::ptrdiff_t>(y) * rows.stride;
        repeats[y] = std::memcmp(row, row - rows.stride, row_bytes) == 0 ? 1 : 0;
    }
}

void fill_palette(const ColourSet& set, Palette& palette)
{
    for (std::size_t rank = 0; rank < set.count; ++rank) {
        const ColourKey key = set.keys[rank];
        palette[palette_entry_size * rank] = static_cast<std::uint8_t>(key >> 12);
        palette[palette_entry_size * rank + 1] = static_cast<std::uint8_t>(key >> 6 & max_component);
        palette[palette_entry_size * rank + 2] = static_cast<std::uint8_t>(key & max_component);
    }
}

}  // namespace

bool add_row_colours_plain(const std::uint8_t* row, std::size_t width, bool bgr, ColourSet& set)
{
    return bgr ? add_colours<true>(row, width, set) : add_colours<false>(row, width, set);
}

void write_row_indices_plain(const std::uint8_t* row, std::size_t width, bool bgr, const ColourSet& set,
                             std::uint8_t* indices)
{
    bgr ? write_indices<true>(row, width, set, indices) : write_indices<false>(row, width, set, indices);
}

bool add_row_colours(const std::uint8_t* row, std::size_t width, bool bgr, ColourSet& set, CodePath path)
{
    if constexpr (vector_code_built) {
        if (path == CodePath::avx2) {
            return add_row_colours_avx2(row, width, bgr, set);
        }
    }
    return add_row_colours_plain(row, width, bgr, set);
}

void write_row_indices(const std::uint8_t* row, std::size_t width, bool bgr, const ColourSet& set,
                       std::uint8_t* indices, CodePath path)
{
    if constexpr (vector_code_built) {
        if (path == CodePath::avx2) {
            write_row_indices_avx2(row, width, bgr, set, indices);
            return;
        }
    }
    write_row_indices_plain(row, width, bgr, set, indices);
}

void rank_colours(ColourSet& set)
{
    std::sort(set.keys.begin(), set.keys.begin() + static_cast<std::ptrdiff_t>(set.count));
    std::size_t last_word = colour_word_count;  // none
    for (std::size_t rank = 0; rank < set.count; ++rank) {
        const std::size_t word = set.keys[rank] >> keys_per_word_bits;
        if (word != last_word) {
            set.words[word].rank_before = static_cast<std::uint32_t>(rank);
            last_word = word;
        }
    }
}

Reason index_direct_colours(const DirectRows& rows, IndexedImage& image, CodePath path)
{
    image = IndexedImage{};
    const std::size_t width = rows.width;
    const std::size_t height = rows.height;
    IndexedImage indexed;
    std::vector<std::uint8_t> repeats;
    repeats.assign(height, 0);
    indexed.pixels.reserve(width * height);
    const std::size_t indexed_rows = width == 0 ? 0 : height;  // rows without pixels need no look
    const auto row_at = [&rows](std::size_t y) { return rows.top + static_cast<std::ptrdiff_t>(y) * rows.stride; };
    if (indexed_rows > 0) {
        mark_repeated_rows(rows, repeats);
    }
    ColourSet set;
    for (std::size_t y = 0; y < indexed_rows; ++y) {
        if (repeats[y] == 0 && !add_row_colours(row_at(y), width, rows.bgr, set, path)) {
            return Reason::too_many_colours;
        }
    }
    rank_colours(set);
    fill_palette(set, indexed.palette);
    for (std::size_t y = 0; y < indexed_rows; ++y) {
        // The block grows a row at a time (within its capacity), so no
        // pass zero-fills the whole of it first.
        indexed.pixels.resize((y + 1) * width);
        std::uint8_t* const indices = indexed.pixels.data() + y * width;
        if (repeats[y] != 0) {
            std::memcpy(indices, indices - width, width);
        } else {
            write_row_indices(row_at(y), width, rows.bgr, set, indices, path);
        }
    }
    indexed.width = rows.width;
    indexed.height = rows.height;
    image = std::move(indexed);
    return Reason::ok;
}

}  // namespace bmp2cbm
