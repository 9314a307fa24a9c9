// Mapping pixels onto a palette: each pixel's nearest entry, an ordered pattern, or
// error diffusion (colour_reduce_internal.h).
#include <algorithm>
#include <array>
#include <cstdlib>

#include "bmp2cbm/colour/colour_grid_internal.h"

namespace bmp2cbm {

using colour::NearestEntry;

namespace {

constexpr std::array<std::array<int, 8>, 8> bayer = {{
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
}};

int clamp_8(int v) { return std::clamp(v, 0, 255); }

// The entries that can be nearest to some colour of a cell: those whose
// distance to the cell's box is within the farthest the entry nearest the
// cell's middle can be from a colour of it. Ascending by index.
std::vector<std::uint8_t> candidates_of(std::uint32_t cell, const NearestEntry& nearest)
{
    const std::array<int, 3> low{static_cast<int>(cell >> 12) * 4, static_cast<int>((cell >> 6) & 63) * 4,
                                 static_cast<int>(cell & 63) * 4};
    auto span_to = [&](const std::array<int, 3>& e, bool farthest) {
        int d = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            const int below = e[k] - low[k], above = e[k] - (low[k] + 3);
            const int gap = farthest ? std::max(std::abs(below), std::abs(above))
                                     : (e[k] < low[k] ? -below : e[k] > low[k] + 3 ? above : 0);
            d += gap * gap;
        }
        return d;
    };
    const std::uint8_t middle = nearest.nearest(2, {2 * low[0] + 3, 2 * low[1] + 3, 2 * low[2] + 3});
    const int bound = span_to(nearest.widened(middle), true);
    int reach = 0;
    while (reach * reach < bound) {
        ++reach;
    }
    std::vector<std::uint8_t> list = nearest.with_red_within(low[0] - reach, low[0] + 3 + reach);
    std::erase_if(list, [&](std::uint8_t e) { return span_to(nearest.widened(e), false) > bound; });
    return list;
}

std::uint8_t nearest_of(const std::vector<std::uint8_t>& list, const NearestEntry& nearest, const Rgba8& c)
{
    std::uint8_t best = list.front();
    int best_distance = colour::distance2(nearest.widened(best), c.red, c.green, c.blue);
    for (std::size_t i = 1; i < list.size(); ++i) {
        const int d = colour::distance2(nearest.widened(list[i]), c.red, c.green, c.blue);
        if (d < best_distance) {
            best = list[i];
            best_distance = d;
        }
    }
    return best;
}

// Each pixel's nearest entry: among its cell's candidates where the cell
// holds several pixels, by a search of the palette otherwise; a pixel of
// the colour of the one before it takes the same.
std::vector<std::uint8_t> map_nearest(const ColourSource& source, const NearestEntry& nearest)
{
    constexpr std::int64_t shared_cell = 4;
    const colour::GridHistogram histogram = colour::grid_histogram(source);
    std::vector<std::vector<std::uint8_t>> candidates(histogram.cells.size());
    std::vector<std::uint8_t> indices(source.pixels.size());
    for (std::size_t at = 0; at < indices.size(); ++at) {
        const Rgba8& c = source.pixels[at];
        if (at > 0) {
            const Rgba8& b = source.pixels[at - 1];
            if (b.red == c.red && b.green == c.green && b.blue == c.blue) {
                indices[at] = indices[at - 1];
                continue;
            }
        }
        const std::uint32_t slot = histogram.cell_at[at];
        if (slot == colour::GridHistogram::none || histogram.cells[slot].weight < shared_cell) {
            indices[at] = nearest.nearest(c.red, c.green, c.blue);
            continue;
        }
        std::vector<std::uint8_t>& list = candidates[slot];
        if (list.empty()) {
            list = candidates_of(histogram.cells[slot].cell, nearest);
        }
        indices[at] = nearest_of(list, nearest, c);
    }
    return indices;
}

// The pattern's amplitude, in 8-bit steps: the median over the entries of
// the largest component difference to the nearest other entry, so the
// pattern spans about one step of the palette.
int pattern_amplitude(const NearestEntry& nearest)
{
    const std::size_t count = nearest.size();
    if (count < 2) {
        return 0;
    }
    std::vector<int> steps;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& a = nearest.widened(static_cast<std::uint8_t>(i));
        int best = -1, step = 0;
        for (std::size_t j = 0; j < count; ++j) {
            const auto& b = nearest.widened(static_cast<std::uint8_t>(j));
            const int d = colour::distance2(a, b[0], b[1], b[2]);
            if (i != j && (best < 0 || d < best)) {
                best = d;
                step = std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
            }
        }
        steps.push_back(step);
    }
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(count / 2), steps.end());
    return steps[count / 2];
}

std::vector<std::uint8_t> map_ordered(const ColourSource& source, const NearestEntry& nearest)
{
    const int amplitude = pattern_amplitude(nearest);
    const std::uint32_t width = std::max<std::uint32_t>(source.width, 1);
    std::vector<std::uint8_t> indices(source.pixels.size());
    for (std::size_t at = 0; at < indices.size(); ++at) {
        const Rgba8& c = source.pixels[at];
        int offset = 0;
        if (colour::counts(source, at)) {
            const std::size_t x = at % width, y = at / width;
            offset = (2 * bayer[y & 7][x & 7] + 1 - 64) * amplitude / 128;
        }
        indices[at] = nearest.nearest(clamp_8(c.red + offset), clamp_8(c.green + offset), clamp_8(c.blue + offset));
    }
    return indices;
}

// Floyd-Steinberg in sixteenths, rows in alternating directions; error is
// carried only between counted pixels.
std::vector<std::uint8_t> map_diffused(const ColourSource& source, const NearestEntry& nearest)
{
    const std::size_t width = std::max<std::uint32_t>(source.width, 1);
    const std::size_t height = (source.pixels.size() + width - 1) / width;
    std::vector<std::uint8_t> indices(source.pixels.size());
    // Error of the current and the next row, with a pixel of border each side.
    std::vector<std::array<int, 3>> here(width + 2, {0, 0, 0}), next(width + 2, {0, 0, 0});
    for (std::size_t y = 0; y < height; ++y) {
        const bool rightward = y % 2 == 0;
        std::fill(next.begin(), next.end(), std::array<int, 3>{0, 0, 0});
        for (std::size_t step = 0; step < width; ++step) {
            const std::size_t x = rightward ? step : width - 1 - step;
            const std::size_t at = y * width + x;
            if (at >= source.pixels.size()) {
                continue;
            }
            const Rgba8& c = source.pixels[at];
            if (!colour::counts(source, at)) {
                indices[at] = nearest.nearest(c.red, c.green, c.blue);
                continue;
            }
            const std::array<int, 3> source_value{c.red, c.green, c.blue};
            std::array<int, 3> wanted{};
            for (std::size_t k = 0; k < 3; ++k) {
                wanted[k] = clamp_8(source_value[k] + here[x + 1][k] / 16);
            }
            const std::uint8_t e = nearest.nearest(wanted[0], wanted[1], wanted[2]);
            indices[at] = e;
            const auto& shown = nearest.widened(e);
            const std::size_t ahead = rightward ? x + 2 : x, behind = rightward ? x : x + 2;
            for (std::size_t k = 0; k < 3; ++k) {
                const int error = wanted[k] - shown[k];
                here[ahead][k] += error * 7;
                next[behind][k] += error * 3;
                next[x + 1][k] += error * 5;
                next[ahead][k] += error;
            }
        }
        std::swap(here, next);
    }
    return indices;
}

// Each pixel after the first takes the entry of the one before it where
// that adds at most `slack` to its error against the nearest entry.
std::vector<std::uint8_t> joined_runs(const ColourSource& source, const NearestEntry& nearest,
                                      const std::vector<std::uint8_t>& plain, int slack)
{
    std::vector<std::uint8_t> indices = plain;
    for (std::size_t at = 1; at < indices.size(); ++at) {
        const Rgba8& c = source.pixels[at];
        if (!colour::counts(source, at - 1) || !colour::counts(source, at)) {
            continue;
        }
        const int own = colour::distance2(nearest.widened(plain[at]), c.red, c.green, c.blue);
        const int before = colour::distance2(nearest.widened(indices[at - 1]), c.red, c.green, c.blue);
        if (before <= own + slack) {
            indices[at] = indices[at - 1];
        }
    }
    return indices;
}

}  // namespace

std::vector<std::uint8_t> map_keeping_runs(const ColourSource& source, const FixedPalette& palette, int key)
{
    const NearestEntry nearest(palette);
    std::vector<std::uint8_t> plain = map_nearest(source, nearest);
    for (std::size_t at = 0; key >= 0 && at < plain.size(); ++at) {
        plain[at] = colour::counts(source, at) ? plain[at] : static_cast<std::uint8_t>(key);
    }
    if (runs_fit(plain)) {
        return plain;
    }
    for (int slack : run_slacks) {
        std::vector<std::uint8_t> joined = joined_runs(source, nearest, plain, slack);
        if (runs_fit(joined)) {
            return joined;
        }
    }
    return plain;
}

std::vector<std::uint8_t> map_to_palette(const ColourSource& source, const FixedPalette& palette, Dither dither)
{
    const NearestEntry nearest(palette);
    switch (dither) {
    case Dither::ordered:
        return map_ordered(source, nearest);
    case Dither::diffusion:
        return map_diffused(source, nearest);
    case Dither::none:
        break;
    }
    return map_nearest(source, nearest);
}

}  // namespace bmp2cbm
