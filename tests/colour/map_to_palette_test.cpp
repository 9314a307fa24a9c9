#include <gtest/gtest.h>

#include <algorithm>

#include "colour/colour_pictures.h"

using namespace bmp2cbm;
using namespace colour_test;

namespace {

const FixedPalette black_white = palette_of({{0, 0, 0}, {63, 63, 63}});

TestPicture flat(int value, std::uint32_t width, std::uint32_t height)
{
    TestPicture t;
    t.width = width;
    t.pixels.assign(width * height, grey(value));
    return t;
}

double white_share(const std::vector<std::uint8_t>& indices)
{
    return double(std::count(indices.begin(), indices.end(), 1)) / double(indices.size());
}

TEST(MapToPalette, NoneTakesTheNearestEntryOfEachPixel)
{
    TestPicture t;
    t.width = 4;
    t.pixels = {grey(0), grey(127), grey(128), grey(255)};
    EXPECT_EQ(map_to_palette(t.source(), black_white, Dither::none), (std::vector<std::uint8_t>{0, 0, 1, 1}));
}

// A grey halfway between black and white comes out half white when
// dithered, the share of white following the grey.
TEST(MapToPalette, DitheringKeepsTheMeanOfAFlatGrey)
{
    struct Case { Dither dither; double tolerance; };
    for (const Case c : {Case{Dither::ordered, 0.07}, Case{Dither::diffusion, 0.02}}) {
        for (int value : {64, 128, 192}) {
            const TestPicture t = flat(value, 64, 64);
            EXPECT_NEAR(white_share(map_to_palette(t.source(), black_white, c.dither)), value / 255.0, c.tolerance)
                << int(c.dither) << " grey " << value;
        }
        EXPECT_EQ(white_share(map_to_palette(flat(128, 64, 64).source(), black_white, Dither::none)), 1.0);
    }
}

// A picture already in an evenly spaced palette keeps its pixels under the
// pattern, which spans less than a step either way, and its runs with them.
TEST(MapToPalette, OrderedLeavesPicturesOfPaletteColoursAlone)
{
    const FixedPalette greys = palette_of({{0, 0, 0}, {21, 21, 21}, {42, 42, 42}, {63, 63, 63}});
    TestPicture t;
    t.width = 24;
    for (int i = 0; i < 24 * 24; ++i) {
        t.pixels.push_back(grey(widen(21 * (i / 7 % 4))));
    }
    const auto plain = map_to_palette(t.source(), greys, Dither::none);
    EXPECT_EQ(map_to_palette(t.source(), greys, Dither::ordered), plain);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        ASSERT_EQ(plain[i], i / 7 % 4);
    }
}

// Pixels that do not count neither take nor give error: a transparent
// column inside a diffused grey keeps its own nearest entry.
TEST(MapToPalette, UncountedPixelsTakeTheirNearestEntry)
{
    TestPicture t = flat(120, 16, 16);
    t.counted.assign(t.pixels.size(), 1);
    for (std::uint32_t y = 0; y < 16; ++y) {
        t.pixels[y * 16 + 5] = Rgba8{250, 250, 250, 0};
        t.counted[y * 16 + 5] = 0;
    }
    for (Dither d : {Dither::none, Dither::ordered, Dither::diffusion}) {
        const auto indices = map_to_palette(t.source(), black_white, d);
        for (std::uint32_t y = 0; y < 16; ++y) {
            ASSERT_EQ(indices[y * 16 + 5], 1) << int(d);
        }
    }
}

TEST(Psnr, FollowsTheMeanSquaredErrorOfCountedPixels)
{
    TestPicture t;
    t.width = 2;
    t.pixels = {grey(0), grey(10), Rgba8{255, 0, 0, 0}};
    t.counted = counted_by_alpha(t.pixels, 128);
    const std::vector<std::uint8_t> indices{0, 0, 0};
    EXPECT_EQ(squared_error(t.source(), black_white, indices), 300u);
    EXPECT_NEAR(psnr(t.source(), black_white, indices), 10 * std::log10(255.0 * 255.0 / 50.0), 1e-9);
    EXPECT_TRUE(std::isinf(psnr(t.source(), black_white, std::vector<std::uint8_t>{0, 0, 1}) ) == false);
    TestPicture exact;
    exact.width = 1;
    exact.pixels = {grey(255)};
    EXPECT_TRUE(std::isinf(psnr(exact.source(), black_white, std::vector<std::uint8_t>{1})));
}

}  // namespace

namespace {

// Blue alternating between two neighbouring grid points, and a palette with both.
TestPicture alternating_blue(int step)
{
    TestPicture t;
    t.width = 30;
    for (int i = 0; i < 30 * 20; ++i) {
        t.pixels.push_back(Rgba8{0, 0, std::uint8_t(widen(20 + step * (i % 2))), 255});
    }
    return t;
}

int error_at(const TestPicture& t, const FixedPalette& p, std::size_t at, std::uint8_t e)
{
    int d = 0;
    const int shown[3] = {widen(p.entries[e * 3]), widen(p.entries[e * 3 + 1]), widen(p.entries[e * 3 + 2])};
    const int source[3] = {t.pixels[at].red, t.pixels[at].green, t.pixels[at].blue};
    for (int k = 0; k < 3; ++k) d += (shown[k] - source[k]) * (shown[k] - source[k]);
    return d;
}

TEST(MapKeepingRuns, JoinsRunsWithinTheLeastSlackThatFits)
{
    const FixedPalette p = palette_of({{0, 0, 20}, {0, 0, 21}, {0, 0, 22}});
    struct Case { int step; bool joins; };
    // One grid step costs 16 (within the slacks), two cost 64 (beyond them).
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        const TestPicture t = alternating_blue(c.step);
        const auto plain = map_to_palette(t.source(), p, Dither::none);
        ASSERT_FALSE(runs_fit(plain));
        const auto joined = map_keeping_runs(t.source(), p);
        EXPECT_EQ(runs_fit(joined), c.joins) << c.step;
        for (std::size_t i = 0; i < joined.size(); ++i) {
            ASSERT_LE(error_at(t, p, i, joined[i]), error_at(t, p, i, plain[i]) + 16) << i;
        }
        if (!c.joins) {
            EXPECT_EQ(joined, plain);
        }
    }
}

TEST(MapKeepingRuns, LeavesFittingPicturesAtTheirNearestEntries)
{
    const TestPicture t = gradient(64, 64);
    const FixedPalette p = choose_palette(t.source(), 8);
    const auto plain = map_to_palette(t.source(), p, Dither::none);
    ASSERT_TRUE(runs_fit(plain));
    EXPECT_EQ(map_keeping_runs(t.source(), p), plain);
}

}  // namespace

namespace {

// Transparent pixels take the key, past the palette, and break the runs
// where they stand: here every third pixel, so nothing can fit, and the
// pixels stay at their nearest entries.
TEST(MapKeepingRuns, UncountedPixelsTakeTheKey)
{
    const FixedPalette p = palette_of({{0, 0, 20}, {0, 0, 21}});
    TestPicture t = alternating_blue(1);
    t.counted.assign(t.pixels.size(), 1);
    for (std::size_t i = 0; i < t.pixels.size(); i += 3) t.counted[i] = 0;
    const auto keyed = map_keeping_runs(t.source(), p, 2);
    const auto plain = map_to_palette(t.source(), p, Dither::none);
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        ASSERT_EQ(keyed[i], t.counted[i] ? plain[i] : 2) << i;
    }
    // Every fourth: pairs of counted pixels join, and the runs fit.
    for (std::size_t i = 0; i < t.pixels.size(); ++i) t.counted[i] = i % 4 != 0;
    const auto joined = map_keeping_runs(t.source(), p, 2);
    EXPECT_TRUE(runs_fit(joined));
    for (std::size_t i = 0; i < joined.size(); i += 4) ASSERT_EQ(joined[i], 2);
}

}  // namespace
