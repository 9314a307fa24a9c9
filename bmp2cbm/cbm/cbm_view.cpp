#include "bmp2cbm/cbm/cbm_view.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "bmp2cbm/cbm/cbm_format.h"


namespace bmp2cbm {

namespace {

bool palette_holds_entries(const CbmImage& cbm)
{
    return cbm.palette.size() >= std::size_t{cbm.colour_count} * palette_entry_size;
}

// A full 256-entry palette block: the record's N entries, zero behind them.
std::vector<std::uint8_t> palette_block_of(const CbmImage& cbm)
{
    std::vector<std::uint8_t> palette(palette_block_size, 0);
    std::copy_n(cbm.palette.begin(), std::size_t{cbm.colour_count} * palette_entry_size, palette.begin());
    return palette;
}

// Pixels are laid out in a block on the stack, which is appended to the
// picture whenever it fills: the picture's block is never zero-filled. A run
// is laid out 16 pixels to a step; the bytes past its end are overwritten by
// the next run or lie in the block's room behind its end, which holds one
// more run and those bytes.
constexpr std::size_t pixel_chunk_size = 2048;
constexpr std::size_t fill_step = 2 * sizeof(std::uint64_t);
constexpr std::size_t pixel_chunk_slack = cbm_max_run + fill_step;

std::uint8_t* fill_run(std::uint8_t* out, std::uint8_t index, std::size_t length)
{
    const std::uint64_t eight = index * std::uint64_t{0x0101010101010101};
    std::size_t at = 0;
    do {
        std::memcpy(out + at, &eight, sizeof eight);
        std::memcpy(out + at + sizeof eight, &eight, sizeof eight);
        at += fill_step;
    } while (at < length);
    return out + length;
}

// Appends the pixels of the runs of cbm to pixels; false when a run's index
// is not below N or the runs do not cover pixel_count pixels exactly.
bool lay_out_runs(const CbmImage& cbm, std::size_t pixel_count, std::vector<std::uint8_t>& pixels)
{
    std::array<std::uint8_t, pixel_chunk_size + pixel_chunk_slack> chunk;
    std::uint8_t* const chunk_full = chunk.data() + pixel_chunk_size;
    std::uint8_t* out = chunk.data();
    std::size_t left = pixel_count;
    const std::uint8_t* const end = cbm.data.data() + cbm.data.size();
    for (const std::uint8_t* run = cbm.data.data(); run != end; run += 2) {
        const std::uint8_t index = run[0];
        const std::size_t length = run[1];
        if (index >= cbm.colour_count || length > left) {
            return false;
        }
        out = fill_run(out, index, length);
        left -= length;
        if (out >= chunk_full) {
            pixels.insert(pixels.end(), chunk.data(), out);
            out = chunk.data();
        }
    }
    pixels.insert(pixels.end(), chunk.data(), out);
    return left == 0;
}

}  // namespace

bool is_palette_only(const CbmImage& cbm)
{
    return cbm.colour_count > 0 && std::size_t{cbm.width} * cbm.height == 0;
}

Reason expand_cbm(const CbmImage& cbm, IndexedImage& image)
{
    image = IndexedImage{};
    const std::size_t pixel_count = std::size_t{cbm.width} * cbm.height;
    if (pixel_count > max_pixel_count || cbm.data.size() != cbm.data_length || cbm.data_length % 2 != 0 ||
        !palette_holds_entries(cbm)) {
        return Reason::invalid_record;
    }
    IndexedImage expanded;
    try {
        expanded.pixels.reserve(pixel_count);
        if (!lay_out_runs(cbm, pixel_count, expanded.pixels)) {
            return Reason::invalid_record;
        }
        expanded.palette = palette_block_of(cbm);
    } catch (const std::bad_alloc&) {
        return Reason::no_memory;
    }
    expanded.width = cbm.width;
    expanded.height = cbm.height;
    image = std::move(expanded);
    return Reason::ok;
}

Reason make_swatch(const CbmImage& cbm, IndexedImage& image)
{
    image = IndexedImage{};
    if (cbm.colour_count == 0 || !palette_holds_entries(cbm)) {
        return Reason::invalid_record;
    }
    const std::size_t entries = cbm.colour_count;
    const std::size_t columns = std::min(entries, swatch_columns);
    const std::size_t rows = (entries + swatch_columns - 1) / swatch_columns;
    const std::size_t width = columns * swatch_cell_size;
    const std::size_t height = rows * swatch_cell_size;
    // Each row of squares is one line of pixels, appended 8 times.
    IndexedImage swatch;
    try {
        swatch.pixels.reserve(width * height);
        swatch.palette = palette_block_of(cbm);
    } catch (const std::bad_alloc&) {
        return Reason::no_memory;
    }
    std::array<std::uint8_t, swatch_columns * swatch_cell_size> line;
    for (std::size_t square_row = 0; square_row < rows; ++square_row) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t cell = square_row * swatch_columns + x / swatch_cell_size;
            line[x] = static_cast<std::uint8_t>(std::min(cell, entries - 1));
        }
        for (std::size_t y = 0; y < swatch_cell_size; ++y) {
            swatch.pixels.insert(swatch.pixels.end(), line.begin(), line.begin() + static_cast<std::ptrdiff_t>(width));
        }
    }
    swatch.width = static_cast<std::uint16_t>(width);
    swatch.height = static_cast<std::uint16_t>(height);
    image = std::move(swatch);
    return Reason::ok;
}

Reason view_cbm(const CbmImage& cbm, IndexedImage& image)
{
    return is_palette_only(cbm) ? make_swatch(cbm, image) : expand_cbm(cbm, image);
}

}  // namespace bmp2cbm
