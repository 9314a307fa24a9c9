/*
 * Checks how runs of equal palette indices are counted and how fit_runs brings them down until two
 * bytes per run take no more room than one byte per pixel. The tests pair a picture with a palette
 * and a stream of indices, which fit_runs edits in place while it reports an outcome. The results
 * are held against bounds worked out apart from it: a count of changed pixels, a simple fit, or
 * the error of the undithered mapping. Where nothing can or need be done, the indices must come
 * back unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "colour/colour_pictures.h"

using namespace bmp2cbm;
using namespace colour_test;

namespace {

TEST(CountRuns, CountsAlongTheStreamWithRunsOfAtMost255)
{
    struct Case { std::vector<std::uint8_t> indices; std::size_t runs; };
    // A return to an earlier index starts a new run, so 1, 1, 2, 1 has three. A long run is cut at
    // 255: 600 equal indices are 255 + 255 + 90.
    const Case cases[] = {
        {{}, 0},
        {{4}, 1},
        {{1, 1, 2, 1}, 3},
        {std::vector<std::uint8_t>(255, 7), 1},
        {std::vector<std::uint8_t>(256, 7), 2},
        {std::vector<std::uint8_t>(600, 7), 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(count_runs(c.indices), c.runs) << c.indices.size() << " indices";
    }
    // Two runs take 4 bytes for 4 pixels, which just fits; three would take 6.
    EXPECT_TRUE(runs_fit(std::vector<std::uint8_t>{1, 1, 2, 2}));
    EXPECT_FALSE(runs_fit(std::vector<std::uint8_t>{1, 1, 2, 3}));
}

// The exact picture of a two-colour checkerboard, 40 x 40, rows carrying
// into each other: 1561 runs, which must come down to 800.
struct Checkerboard {
    TestPicture picture;
    // Initialised before the constructor body runs, which reads its entries.
    FixedPalette palette = palette_of({{10, 20, 30}, {50, 40, 5}});
    std::vector<std::uint8_t> indices;
    Checkerboard()
    {
        picture.width = 40;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                const auto e = entry(palette, std::size_t((x + y) % 2));
                // The pixels are the widened entries themselves, so the starting indices have no
                // error and all later error comes from changed pixels.
                picture.pixels.push_back(Rgba8{std::uint8_t(widen(e[0])), std::uint8_t(widen(e[1])), std::uint8_t(widen(e[2])), 255});
                indices.push_back(std::uint8_t((x + y) % 2));
            }
        }
    }
};

TEST(FitRuns, CheckerboardFitsWithFewChangedPixels)
{
    Checkerboard c;
    // Each row has 39 changes, and none falls between rows, because a row ends on the index the
    // next one starts with: 40 * 39 + 1 = 1561.
    ASSERT_EQ(count_runs(c.indices), 1561u);
    // A copy, since fit_runs overwrites the indices it is given.
    const auto exact = c.indices;
    ASSERT_EQ(fit_runs(c.picture.source(), c.palette, c.indices), FitOutcome::changed);
    EXPECT_TRUE(runs_fit(c.indices));
    // Each changed pixel joins at most three runs into one: at least 381
    // changes are needed, and that many suffice; allow 5 % over.
    std::size_t changed = 0;
    for (std::size_t i = 0; i < exact.size(); ++i) changed += exact[i] != c.indices[i];
    // 1561 - 800 = 761 runs must go, at most two per changed pixel, and 380.5 rounds up to 381.
    // The upper bound is 381 * 1.05, rounded down.
    EXPECT_GE(changed, 381u);
    EXPECT_LE(changed, 400u);
    const auto a = entry(c.palette, 0), b = entry(c.palette, 1);
    // With two entries, each changed pixel costs the same: the widened differences are 163, 81 and
    // 101, so the step is 26569 + 6561 + 10201 = 43331.
    std::uint64_t step = 0;
    for (int k = 0; k < 3; ++k) step += std::uint64_t((widen(a[k]) - widen(b[k])) * (widen(a[k]) - widen(b[k])));
    EXPECT_EQ(squared_error(c.picture.source(), c.palette, c.indices), changed * step);
}

// Every odd pixel of the stream set to the even one before it halves the
// runs: a fitting choice any fit must do at least as well as.
std::vector<std::uint8_t> pairs_joined(std::vector<std::uint8_t> indices)
{
    // Needs an even number of indices to be sure of a fit. Six give at most three runs, 6 bytes,
    // but five can leave three runs for 5 pixels.
    for (std::size_t i = 1; i < indices.size(); i += 2) indices[i] = indices[i - 1];
    return indices;
}

TEST(FitRuns, DitheredPicturesFitWithinTheErrorOfSimpleFits)
{
    struct Case { TestPicture picture; unsigned colours; Dither dither; };
    const Case cases[] = {
        {gradient(120, 100), 16, Dither::diffusion},
        {gradient(256, 255), 255, Dither::diffusion},
        {gradient(64, 64), 4, Dither::ordered},
        {noise(80, 60, 5), 32, Dither::none},
    };
    for (const Case& c : cases) {
        const ColourSource source = c.picture.source();
        const FixedPalette p = choose_palette(source, c.colours);
        std::vector<std::uint8_t> indices = map_to_palette(source, p, c.dither);
        // If the indices fitted already, fit_runs would have nothing to change and the bounds
        // below would test nothing.
        ASSERT_FALSE(runs_fit(indices));
        const auto paired = pairs_joined(indices);
        ASSERT_TRUE(runs_fit(paired));
        // The floor is the undithered mapping and not the error of the dithered indices, because
        // fitting could also undo some of what dithering added.
        const std::uint64_t nearest_error = squared_error(source, p, map_to_palette(source, p, Dither::none));
        ASSERT_EQ(fit_runs(source, p, indices), FitOutcome::changed);
        EXPECT_TRUE(runs_fit(indices));
        const std::uint64_t error = squared_error(source, p, indices);
        EXPECT_LE(error, squared_error(source, p, paired)) << c.colours;
        EXPECT_GE(error, nearest_error) << c.colours;
    }
}

TEST(FitRuns, FittingRunsAreLeftAlone)
{
    const TestPicture t = gradient(64, 64);
    const FixedPalette p = choose_palette(t.source(), 8);
    auto indices = map_to_palette(t.source(), p, Dither::none);
    ASSERT_TRUE(runs_fit(indices));
    const auto before = indices;
    EXPECT_EQ(fit_runs(t.source(), p, indices), FitOutcome::already_fit);
    EXPECT_EQ(indices, before);
}

// One pixel needs 2 bytes of runs: no choice fits.
TEST(FitRuns, OnePixelCannotFit)
{
    TestPicture t;
    t.width = 1;
    t.pixels = {grey(9)};
    std::vector<std::uint8_t> indices{1};
    EXPECT_EQ(fit_runs(t.source(), palette_of({{0, 0, 0}, {2, 2, 2}}), indices), FitOutcome::cannot_fit);
    EXPECT_EQ(indices, std::vector<std::uint8_t>{1});
}

// Kept pixels that do not count keep their index (a transparent key);
// free ones join whatever run is cheapest.
TEST(FitRuns, UncountedPixelsKeptOrFree)
{
    Checkerboard c;
    // The third entry plays the transparent key; no counted pixel starts with it.
    c.palette = palette_of({{10, 20, 30}, {50, 40, 5}, {63, 0, 63}});
    c.picture.counted.assign(c.indices.size(), 1);
    // The step is odd, so the 17 uncounted pixels fall on both colours of the board.
    for (std::size_t i = 0; i < c.indices.size(); i += 97) {
        c.indices[i] = 2;
        c.picture.counted[i] = 0;
    }
    auto kept = c.indices;
    ASSERT_EQ(fit_runs(c.picture.source(), c.palette, kept, Uncounted::keep), FitOutcome::changed);
    EXPECT_TRUE(runs_fit(kept));
    for (std::size_t i = 0; i < kept.size(); i += 97) EXPECT_EQ(kept[i], 2);
    auto freed = c.indices;
    ASSERT_EQ(fit_runs(c.picture.source(), c.palette, freed, Uncounted::free), FitOutcome::changed);
    EXPECT_TRUE(runs_fit(freed));
    // Whatever fit is allowed with keep is allowed with free as well, so the wider choice must not
    // cost more.
    EXPECT_LE(squared_error(c.picture.source(), c.palette, freed), squared_error(c.picture.source(), c.palette, kept));

    // Kept pixels of alternating entries leave no choice: 10 runs of 10 pixels.
    TestPicture alternate;
    alternate.width = 10;
    std::vector<std::uint8_t> indices;
    // Ten runs take 20 bytes against 10 pixels, and keep forbids joining them.
    for (int i = 0; i < 10; ++i) {
        alternate.pixels.push_back(grey(0));
        alternate.counted.push_back(0);
        indices.push_back(std::uint8_t(i % 2));
    }
    const auto before = indices;
    EXPECT_EQ(fit_runs(alternate.source(), palette_of({{0, 0, 0}, {63, 63, 63}}), indices, Uncounted::keep),
              FitOutcome::cannot_fit);
    EXPECT_EQ(indices, before);

    // A kept index past the palette: no entry the path can take.
    TestPicture one_kept;
    one_kept.width = 10;
    std::vector<std::uint8_t> past;
    for (int i = 0; i < 10; ++i) {
        one_kept.pixels.push_back(grey(i % 2 ? 255 : 0));
        // Pixel 3 alone is uncounted, and its index 5 lies outside the two entries. The others
        // alternate, so the stream does not fit as it stands and a path has to be looked for.
        one_kept.counted.push_back(i != 3);
        past.push_back(std::uint8_t(i == 3 ? 5 : i % 2));
    }
    const auto past_before = past;
    EXPECT_EQ(fit_runs(one_kept.source(), palette_of({{0, 0, 0}, {63, 63, 63}}), past, Uncounted::keep),
              FitOutcome::cannot_fit);
    EXPECT_EQ(past, past_before);
}

TEST(FitRuns, IsDeterministic)
{
    const TestPicture t = gradient(200, 150);
    const FixedPalette p = choose_palette(t.source(), 64);
    // b copies a, so both fits start from the same dithered indices.
    auto a = map_to_palette(t.source(), p, Dither::diffusion), b = a;
    fit_runs(t.source(), p, a);
    fit_runs(t.source(), p, b);
    EXPECT_EQ(a, b);
}

}  // namespace
