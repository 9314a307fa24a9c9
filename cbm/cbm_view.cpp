/*
 * Makes viewable pictures from a CBM record in two ways: expand_cbm unrolls the stored runs, and
 * make_swatch draws the palette as a grid of cells. Both empty the output first and fill it only
 * once their checks have passed, so a refused record leaves an empty picture. Both give it a full
 * palette block.
 */
#include "cbm/cbm_view.h"

#include <algorithm>

namespace {

// Must hold before palette_block_of is called, which copies that many bytes unchecked.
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

}  // namespace

const char* cbm_view_status_text(CbmViewStatus status)
{
    switch (status) {
    case CBM_VIEW_OK: return "made a picture";
    case CBM_VIEW_INVALID_RECORD: return "the CBM record does not match its numbers";
    }
    return "unknown view status";
}

bool is_palette_only(const CbmImage& cbm)
{
    // An empty picture also has no pixels, but its colour count of 0 tells it apart.
    return cbm.colour_count > 0 && std::size_t{cbm.width} * cbm.height == 0;
}

CbmViewStatus expand_cbm(const CbmImage& cbm, IndexedImage& image)
{
    image = IndexedImage{};
    const std::size_t pixel_count = std::size_t{cbm.width} * cbm.height;
    // An even length lets the loop below read index and length in pairs without passing the end.
    if (pixel_count > max_pixel_count || cbm.data.size() != cbm.data_length || cbm.data_length % 2 != 0 ||
        !palette_holds_entries(cbm)) {
        return CBM_VIEW_INVALID_RECORD;
    }
    std::vector<std::uint8_t> pixels;
    pixels.reserve(pixel_count);
    for (std::size_t at = 0; at < cbm.data.size(); at += 2) {
        const std::uint8_t index = cbm.data[at];
        const std::size_t length = cbm.data[at + 1];
        // pixels never outgrows pixel_count, so the subtraction cannot wrap. With 10 pixels due
        // and 8 written, a run of 3 is refused.
        if (index >= cbm.colour_count || length > pixel_count - pixels.size()) {
            return CBM_VIEW_INVALID_RECORD;
        }
        pixels.insert(pixels.end(), length, index);
    }
    // Catches runs that stop short. A palette-only record passes with 0 pixels and gives an empty
    // picture with a palette.
    if (pixels.size() != pixel_count) {
        return CBM_VIEW_INVALID_RECORD;
    }
    image.width = cbm.width;
    image.height = cbm.height;
    image.pixels = std::move(pixels);
    image.palette = palette_block_of(cbm);
    return CBM_VIEW_OK;
}

CbmViewStatus make_swatch(const CbmImage& cbm, IndexedImage& image)
{
    image = IndexedImage{};
    if (cbm.colour_count == 0 || !palette_holds_entries(cbm)) {
        return CBM_VIEW_INVALID_RECORD;
    }
    const std::size_t entries = cbm.colour_count;
    const std::size_t columns = std::min(entries, swatch_columns);
    // Rounded up: one entry more than swatch_columns takes a second row.
    const std::size_t rows = (entries + swatch_columns - 1) / swatch_columns;
    const std::size_t width = columns * swatch_cell_size;
    const std::size_t height = rows * swatch_cell_size;
    image.pixels.resize(width * height);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t cell = y / swatch_cell_size * swatch_columns + x / swatch_cell_size;
            // Cells behind the last entry in the bottom row repeat that entry, so every index
            // stays below colour_count.
            image.pixels[y * width + x] = static_cast<std::uint8_t>(std::min(cell, entries - 1));
        }
    }
    image.width = static_cast<std::uint16_t>(width);
    image.height = static_cast<std::uint16_t>(height);
    image.palette = palette_block_of(cbm);
    return CBM_VIEW_OK;
}
