// The picture that shows a CBM record: the pixels its runs describe, or the
// swatch of its palette when it stores no runs.
#include "bmp2cbm/cbm/cbm_view.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "bmp2cbm/cbm/cbm_format.h"

namespace bmp2cbm {

namespace {

// A run is laid out 16 bytes to a step, which may write up to 15 bytes
// past its end: a memset of each run costs ten times as much CPU time on a
// picture of short runs (bench/README.md).
constexpr std::size_t fill_step = 2 * sizeof(std::uint64_t);

void fill_run(std::uint8_t* out, std::uint8_t index, std::size_t length)
{
    const std::uint64_t eight = index * std::uint64_t{0x0101010101010101};
    for (std::size_t at = 0; at < length; at += fill_step) {
        std::memcpy(out + at, &eight, sizeof eight);
        std::memcpy(out + at + sizeof eight, &eight, sizeof eight);
    }
}

// Lays the runs of cbm out into pixel_count pixels; false when a run's
// index is not below N or the runs do not cover the pixels exactly.
bool lay_out_runs(const CbmImage& cbm, std::size_t pixel_count, std::vector<std::uint8_t>& pixels)
{
    pixels.resize(pixel_count + fill_step);  // room for the last step
    std::uint8_t* out = pixels.data();
    std::size_t left = pixel_count;
    for (std::size_t at = 0; at + 1 < cbm.data.size(); at += 2) {
        const std::uint8_t index = cbm.data[at];
        const std::size_t length = cbm.data[at + 1];
        if (index >= cbm.colour_count || length > left) {
            return false;
        }
        fill_run(out, index, length);
        out += length;
        left -= length;
    }
    pixels.resize(pixel_count);
    return left == 0;
}

}  // namespace

bool is_palette_only(const CbmImage& cbm)
{
    return cbm.colour_count > 0 && std::size_t{cbm.width} * cbm.height == 0;
}

Reason expand_cbm(const CbmImage& cbm, ViewImage& view)
{
    view = ViewImage{};
    const std::size_t pixel_count = std::size_t{cbm.width} * cbm.height;
    if (pixel_count > max_pixel_count || cbm.data.size() != cbm.data_length || cbm.data_length % 2 != 0) {
        return Reason::invalid_record;
    }
    ViewImage expanded;
    if (!lay_out_runs(cbm, pixel_count, expanded.pixels)) {
        return Reason::invalid_record;
    }
    expanded.width = cbm.width;
    expanded.height = cbm.height;
    expanded.colour_count = cbm.colour_count;
    expanded.palette = cbm.palette;
    view = std::move(expanded);
    return Reason::ok;
}

Reason make_swatch(const CbmImage& cbm, ViewImage& view)
{
    view = ViewImage{};
    if (cbm.colour_count == 0) {
        return Reason::invalid_record;
    }
    const std::size_t entries = cbm.colour_count;
    const std::size_t columns = std::min(entries, swatch_columns);
    const std::size_t rows = (entries + swatch_columns - 1) / swatch_columns;
    const std::size_t width = columns * swatch_cell_size;
    const std::size_t height = rows * swatch_cell_size;
    // Each row of squares is one line of pixels, appended 8 times.
    ViewImage swatch;
    swatch.pixels.reserve(width * height);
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
    swatch.colour_count = cbm.colour_count;
    swatch.palette = cbm.palette;
    view = std::move(swatch);
    return Reason::ok;
}

Reason view_cbm(const CbmImage& cbm, ViewImage& view)
{
    return without_bad_alloc([&] { return is_palette_only(cbm) ? make_swatch(cbm, view) : expand_cbm(cbm, view); });
}

}  // namespace bmp2cbm
