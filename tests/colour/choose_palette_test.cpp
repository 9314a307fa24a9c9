#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "colour/colour_pictures.h"

using namespace bmp2cbm;
using namespace colour_test;

namespace {

std::uint64_t reduced_error(const TestPicture& t, unsigned colours, FixedPalette* chosen = nullptr)
{
    const FixedPalette p = choose_palette(t.source(), colours);
    if (chosen) {
        *chosen = p;
    }
    return squared_error(t.source(), p, map_to_palette(t.source(), p, Dither::none));
}

std::set<std::array<int, 3>> cells_of(const TestPicture& t)
{
    std::set<std::array<int, 3>> cells;
    for (std::size_t i = 0; i < t.pixels.size(); ++i) {
        if (t.counted.empty() || t.counted[i]) {
            cells.insert({t.pixels[i].red >> 2, t.pixels[i].green >> 2, t.pixels[i].blue >> 2});
        }
    }
    return cells;
}

// A picture of `count` distinct cells, each colour twice with different low bits.
TestPicture distinct_cells(unsigned count)
{
    TestPicture t;
    t.width = 16;
    for (unsigned i = 0; i < count; ++i) {
        const auto r = std::uint8_t(i % 64 << 2), g = std::uint8_t(i / 64 * 20 << 2), b = std::uint8_t(i * 5 % 64 << 2);
        t.pixels.push_back(Rgba8{r, g, b, 255});
        t.pixels.push_back(Rgba8{std::uint8_t(r | 3), std::uint8_t(g | 1), std::uint8_t(b | 2), 255});
    }
    return t;
}

TEST(CountGridColours, CountsCellsOfCountedPixelsOnly)
{
    TestPicture t;
    t.width = 4;
    t.pixels = {Rgba8{0, 0, 0, 255}, Rgba8{3, 3, 3, 255}, Rgba8{4, 0, 0, 255}, Rgba8{200, 0, 0, 0}};
    EXPECT_EQ(count_grid_colours(t.source()), 3u);  // 0 and 3 share a cell
    t.counted = counted_by_alpha(t.pixels, 128);
    EXPECT_EQ(count_grid_colours(t.source()), 2u);  // the transparent one is not counted
}

// Pictures with N or fewer cells come back with exactly their cells, and
// each pixel mapped to its own cell: the exact picture.
TEST(ChoosePalette, PicturesWithFewEnoughColoursKeepThem)
{
    struct Case { unsigned cells; unsigned colours; };
    for (const Case c : {Case{2, 2}, Case{17, 17}, Case{17, 200}, Case{255, 255}}) {
        TestPicture t = distinct_cells(c.cells);
        // Transparent pixels of colours of their own change nothing.
        for (int i = 0; i < 40; ++i) {
            t.pixels.push_back(Rgba8{std::uint8_t(250 - i), 1, std::uint8_t(i * 5), 0});
        }
        t.counted = counted_by_alpha(t.pixels, 128);
        const FixedPalette p = choose_palette(t.source(), c.colours);
        std::set<std::array<int, 3>> entries;
        for (std::size_t i = 0; i < p.count; ++i) {
            entries.insert(entry(p, i));
        }
        EXPECT_EQ(p.count, c.cells);
        EXPECT_EQ(entries, cells_of(t));
        const auto indices = map_to_palette(t.source(), p, Dither::none);
        for (std::size_t i = 0; i < t.pixels.size(); ++i) {
            if (t.counted[i]) {
                const std::array<int, 3> cell{t.pixels[i].red >> 2, t.pixels[i].green >> 2, t.pixels[i].blue >> 2};
                ASSERT_EQ(entry(p, indices[i]), cell) << c.cells << " cells, pixel " << i;
            }
        }
    }
}

// Two tight clusters and two entries: each entry is its cluster's mean
// snapped to the grid point whose widened value is nearest.
TEST(ChoosePalette, TwoClustersGiveTheirSnappedMeans)
{
    TestPicture t;
    t.width = 20;
    std::array<double, 3> low{}, high{};
    for (int i = 0; i < 100; ++i) {
        const Rgba8 a{std::uint8_t(10 + i % 5), std::uint8_t(20 + i % 3), std::uint8_t(30 + i % 7), 255};
        const Rgba8 b{std::uint8_t(200 - i % 4), std::uint8_t(100 + i % 6), std::uint8_t(50 + i % 2), 255};
        t.pixels.push_back(a);
        t.pixels.push_back(b);
        low = {low[0] + a.red / 100.0, low[1] + a.green / 100.0, low[2] + a.blue / 100.0};
        high = {high[0] + b.red / 100.0, high[1] + b.green / 100.0, high[2] + b.blue / 100.0};
    }
    auto snap = [](const std::array<double, 3>& mean) {
        std::array<int, 3> out{};
        for (int k = 0; k < 3; ++k) {
            int best = 0;
            for (int c = 1; c < 64; ++c) {
                best = std::fabs(widen(c) - mean[k]) < std::fabs(widen(best) - mean[k]) ? c : best;
            }
            out[k] = best;
        }
        return out;
    };
    const FixedPalette p = choose_palette(t.source(), 2);
    ASSERT_EQ(p.count, 2);
    EXPECT_EQ((std::set{entry(p, 0), entry(p, 1)}), (std::set{snap(low), snap(high)}));
}

// The least error of a grey ramp in `colours` entries: the ramp splits into
// runs of neighbouring values, each shown as its snapped mean (1-D, exact).
std::uint64_t best_ramp_error(const std::vector<int>& values, unsigned colours)
{
    const std::size_t n = values.size();
    auto group_error = [&](std::size_t from, std::size_t to) {
        double mean = 0;
        for (std::size_t i = from; i < to; ++i) mean += values[i];
        mean /= double(to - from);
        int best = 0;
        for (int c = 1; c < 64; ++c) best = std::fabs(widen(c) - mean) < std::fabs(widen(best) - mean) ? c : best;
        std::uint64_t e = 0;
        for (std::size_t i = from; i < to; ++i) e += std::uint64_t(3 * (widen(best) - values[i]) * (widen(best) - values[i]));
        return e;
    };
    const std::uint64_t huge = ~std::uint64_t{0} / 2;
    std::vector<std::vector<std::uint64_t>> best(colours + 1, std::vector<std::uint64_t>(n + 1, huge));
    best[0][0] = 0;
    for (unsigned k = 1; k <= colours; ++k)
        for (std::size_t to = 1; to <= n; ++to)
            for (std::size_t from = 0; from < to; ++from)
                if (best[k - 1][from] != huge) best[k][to] = std::min(best[k][to], best[k - 1][from] + group_error(from, to));
    return best[colours][n];
}

TEST(ChoosePalette, GreyRampReachesTheBestSplit)
{
    TestPicture t;
    std::vector<int> values;
    for (int v = 0; v < 256; ++v) {
        t.pixels.push_back(grey(v));
        values.push_back(v);
    }
    t.width = 256;
    // Halving splits reach the best split where the count is a power of
    // two; elsewhere k-means stops in a local optimum, within 10 %.
    struct Case { unsigned colours; double slack; };
    for (const Case c : {Case{2, 1.0}, Case{4, 1.0}, Case{16, 1.0}, Case{5, 1.1}, Case{7, 1.1}}) {
        const std::uint64_t best = best_ramp_error(values, c.colours);
        const std::uint64_t error = reduced_error(t, c.colours);
        EXPECT_GE(error, best) << c.colours << " colours";
        EXPECT_LE(double(error), double(best) * c.slack) << c.colours << " colours";
    }
}

// N + 1 colours, one of them a single pixel one grid step from a colour of
// many: the best N entries are the N heavy colours.
TEST(ChoosePalette, OneColourTooManyMergesTheLightestIntoItsNeighbour)
{
    for (unsigned colours : {2u, 8u, 255u}) {
        TestPicture t;
        t.width = 10;
        std::set<std::array<int, 3>> heavy;
        for (unsigned i = 0; i < colours; ++i) {
            const std::array<int, 3> cell{int(i * 37 % 64), int(i * 13 % 64), int(i / 4 % 64)};
            heavy.insert(cell);
            for (int copy = 0; copy < 10; ++copy) {
                t.pixels.push_back(Rgba8{std::uint8_t(widen(cell[0])), std::uint8_t(widen(cell[1])), std::uint8_t(widen(cell[2])), 255});
            }
        }
        ASSERT_EQ(heavy.size(), colours);
        const Rgba8 first = t.pixels[0];
        t.pixels.push_back(Rgba8{first.red, first.green, std::uint8_t(first.blue + 4), 255});
        FixedPalette p;
        const std::uint64_t error = reduced_error(t, colours, &p);
        std::set<std::array<int, 3>> entries;
        for (std::size_t i = 0; i < p.count; ++i) entries.insert(entry(p, i));
        EXPECT_EQ(entries, heavy) << colours << " colours";
        EXPECT_EQ(error, 16u) << colours << " colours";
    }
}

TEST(ChoosePalette, StaysWithinTheCountAndTheGrid)
{
    const TestPicture pictures[] = {noise(100, 100, 1), gradient(256, 200)};
    for (const TestPicture& t : pictures) {
        std::uint64_t previous = ~std::uint64_t{0};
        for (unsigned colours : {2u, 16u, 255u}) {
            FixedPalette p;
            const std::uint64_t error = reduced_error(t, colours, &p);
            EXPECT_GE(p.count, 2u);
            EXPECT_LE(p.count, colours);
            EXPECT_TRUE(std::all_of(p.entries.begin(), p.entries.begin() + p.count * 3, [](std::uint8_t c) { return c < 64; }));
            std::set<std::array<int, 3>> entries;
            for (std::size_t i = 0; i < p.count; ++i) entries.insert(entry(p, i));
            EXPECT_EQ(entries.size(), p.count) << "repeated entries";
            EXPECT_LT(error, previous) << colours << " colours";
            previous = error;
        }
    }
}

TEST(ChoosePalette, NoCountedPixelGivesOneBlackEntry)
{
    TestPicture t;
    t.width = 2;
    t.pixels = {Rgba8{9, 9, 9, 0}, Rgba8{200, 9, 9, 0}};
    t.counted = counted_by_alpha(t.pixels, 128);
    const FixedPalette p = choose_palette(t.source(), 16);
    EXPECT_EQ(p.count, 1);
    EXPECT_EQ(entry(p, 0), (std::array<int, 3>{0, 0, 0}));
}

// The same input gives the same palette and pixels however often it runs,
// and a copy of the input in other memory gives them too.
TEST(ChoosePalette, IsDeterministic)
{
    const TestPicture t = noise(255, 257, 3);
    const TestPicture copy = t;
    for (Dither d : {Dither::none, Dither::ordered, Dither::diffusion}) {
        const FixedPalette a = choose_palette(t.source(), 200), b = choose_palette(copy.source(), 200);
        EXPECT_EQ(a.count, b.count);
        EXPECT_EQ(a.entries, b.entries);
        EXPECT_EQ(map_to_palette(t.source(), a, d), map_to_palette(copy.source(), b, d));
    }
}

}  // namespace
