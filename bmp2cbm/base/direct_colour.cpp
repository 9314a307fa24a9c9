#include "bmp2cbm/base/direct_colour_internal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

namespace bmp2cbm {

// The pixels are indexed in one pass, each colour getting the next index
// when it first appears; then the indices are renumbered into the palette's
// order. Most pictures that hold few colours repeat themselves, so a row
// equal to the row above is not indexed but copied at the end, and a pixel
// equal to the pixel before it takes its index without a look-up.

namespace {

// A reduced colour as one number, red x 4096 + green x 64 + blue: 18 bits
// whose order is the palette's.
using ColourKey = std::uint32_t;

// Where red and blue lie in a pixel of three samples; green is in the middle.
template <bool bgr>
constexpr std::size_t red_at = bgr ? 2 : 0;
template <bool bgr>
constexpr std::size_t blue_at = bgr ? 0 : 2;

template <bool bgr>
ColourKey reduced_key(const std::uint8_t* pixel)
{
    return ColourKey{to_6_bits(pixel[red_at<bgr>])} << 12 | ColourKey{to_6_bits(pixel[1])} << 6 |
           to_6_bits(pixel[blue_at<bgr>]);
}

// The 8-bit samples of a pixel as one number, to compare neighbours cheaply.
std::uint32_t samples_of(const std::uint8_t* pixel)
{
    return std::uint32_t{pixel[0]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[2];
}

// The reduced colours seen so far, in an open-addressing table four times
// the size of the most it can hold, so look-ups stay short.
constexpr unsigned slot_bits = 10;
constexpr std::size_t slot_count = std::size_t{1} << slot_bits;

struct ColourTable {
    std::array<ColourKey, slot_count> slot_keys{};  // key + 1; 0 marks an empty slot
    std::array<std::uint8_t, slot_count> slot_indices{};
    std::array<ColourKey, max_direct_colours> keys{};  // by index, in order of first appearance
    std::size_t count = 0;
};

std::size_t first_slot(ColourKey key)
{
    return static_cast<std::uint32_t>(key * 2654435761u) >> (32 - slot_bits);
}

// The index of key, which gets the next index when it is new. False when
// it is new and the table already holds max_direct_colours keys.
bool find_or_add(ColourTable& table, ColourKey key, std::uint8_t& index)
{
    std::size_t slot = first_slot(key);
    while (table.slot_keys[slot] != 0) {
        if (table.slot_keys[slot] == key + 1) {
            index = table.slot_indices[slot];
            return true;
        }
        slot = (slot + 1) & (slot_count - 1);
    }
    if (table.count == max_direct_colours) {
        return false;
    }
    index = static_cast<std::uint8_t>(table.count);
    table.slot_keys[slot] = key + 1;
    table.slot_indices[slot] = index;
    table.keys[table.count++] = key;
    return true;
}

// Indexes one row of width pixels into indices; false on a colour too many.
template <bool bgr>
bool index_row(const std::uint8_t* row, std::size_t width, ColourTable& table, std::uint8_t* indices)
{
    std::uint32_t previous = ~std::uint32_t{0};  // no 24-bit colour
    std::uint8_t index = 0;
    for (std::size_t x = 0; x < width; ++x) {
        const std::uint8_t* pixel = row + rgb_pixel_size * x;
        const std::uint32_t colour = samples_of(pixel);
        if (colour != previous) {
            if (!find_or_add(table, reduced_key<bgr>(pixel), index)) {
                return false;
            }
            previous = colour;
        }
        indices[x] = index;
    }
    return true;
}

using IndexTable = std::array<std::uint8_t, palette_entry_count>;

// The new index of each index given in order of first appearance: the rank
// of its key. Fills the palette in that order too.
IndexTable rank_colours(const ColourTable& table, std::vector<std::uint8_t>& palette)
{
    std::array<std::uint8_t, max_direct_colours> by_key{};
    for (std::size_t i = 0; i < table.count; ++i) {
        by_key[i] = static_cast<std::uint8_t>(i);
    }
    std::sort(by_key.begin(), by_key.begin() + static_cast<std::ptrdiff_t>(table.count),
              [&table](std::uint8_t a, std::uint8_t b) { return table.keys[a] < table.keys[b]; });
    IndexTable new_index{};
    for (std::size_t rank = 0; rank < table.count; ++rank) {
        const ColourKey key = table.keys[by_key[rank]];
        new_index[by_key[rank]] = static_cast<std::uint8_t>(rank);
        palette[palette_entry_size * rank] = static_cast<std::uint8_t>(key >> 12);
        palette[palette_entry_size * rank + 1] = static_cast<std::uint8_t>(key >> 6 & max_component);
        palette[palette_entry_size * rank + 2] = static_cast<std::uint8_t>(key & max_component);
    }
    return new_index;
}

bool is_identity(const IndexTable& table, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (table[i] != i) {
            return false;
        }
    }
    return true;
}

}  // namespace

Reason index_direct_colours(const DirectRows& rows, IndexedImage& image)
{
    image = IndexedImage{};
    const std::size_t width = rows.width;
    const std::size_t height = rows.height;
    const std::size_t row_bytes = rgb_pixel_size * width;
    IndexedImage indexed;
    std::vector<std::uint8_t> repeats_row_above;
    try {
        repeats_row_above.assign(height, 0);
        indexed.pixels.reserve(width * height);
        indexed.palette.assign(palette_block_size, 0);
    } catch (const std::bad_alloc&) {
        return Reason::no_memory;
    }
    ColourTable table;
    const std::size_t indexed_rows = width == 0 ? 0 : height;  // rows without pixels need no look
    for (std::size_t y = 0; y < indexed_rows; ++y) {
        // The block grows a row at a time (within its capacity), so no
        // pass zero-fills the whole of it first.
        indexed.pixels.resize((y + 1) * width);
        const std::uint8_t* row = rows.top + static_cast<std::ptrdiff_t>(y) * rows.stride;
        std::uint8_t* const indices = indexed.pixels.data() + y * width;
        if (y > 0 && std::memcmp(row, row - rows.stride, row_bytes) == 0) {
            repeats_row_above[y] = 1;
        } else if (!(rows.bgr ? index_row<true>(row, width, table, indices)
                              : index_row<false>(row, width, table, indices))) {
            return Reason::too_many_colours;
        }
    }

    const IndexTable new_index = rank_colours(table, indexed.palette);
    const bool renumber = !is_identity(new_index, table.count);
    for (std::size_t y = 0; y < indexed_rows; ++y) {
        std::uint8_t* row = indexed.pixels.data() + y * width;
        if (repeats_row_above[y]) {
            std::memcpy(row, row - width, width);
        } else if (renumber) {
            std::transform(row, row + width, row, [&new_index](std::uint8_t i) { return new_index[i]; });
        }
    }
    indexed.width = rows.width;
    indexed.height = rows.height;
    image = std::move(indexed);
    return Reason::ok;
}

}  // namespace bmp2cbm
