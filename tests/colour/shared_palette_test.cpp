// One palette over several pictures: the union of their 6-bit colours, the
// key at entry 0, and the counts a reduction takes when it does not fit.
#include <gtest/gtest.h>

#include <vector>

#include "bmp2cbm/colour/key_colour.h"
#include "bmp2cbm/colour/shared_palette.h"
#include "colour/pictures.h"

using namespace bmp2cbm;
using namespace colour_tests;

namespace {

// Gathers the colours of several pictures into one histogram and checks that the palette made from
// it serves them all. Pictures go through add_colours into a ColourHistogram, from which
// exact_shared_palette fills a FixedPalette, so every picture must be added before the palette is
// asked for. A key, where given, takes entry 0, and the counted colours follow in ascending order.
constexpr Rgba8 magenta = opaque(255, 0, 255);

std::vector<std::vector<int>> entries_of(const FixedPalette& palette)
{
    // Entries lie flat as red, green, blue, so entry i starts at 3 * i; slots from count on are
    // left out.
    std::vector<std::vector<int>> entries;
    for (std::size_t i = 0; i < palette.count; ++i) {
        entries.push_back({palette.entries[3 * i], palette.entries[3 * i + 1], palette.entries[3 * i + 2]});
    }
    return entries;
}

std::vector<std::vector<std::uint64_t>> counts_of(const ColourHistogram& histogram)
{
    std::vector<std::vector<std::uint64_t>> counts;
    for (const ColourCount& c : colour_counts(histogram)) {
        counts.push_back({c.red, c.green, c.blue, c.pixels});
    }
    return counts;
}

TEST(SharedPalette, IsTheUnionOfTheOpaqueColoursAfterTheKey)
{
    // With 128 as the alpha limit, alpha 0 here and alpha 3 in b make a pixel transparent: it adds
    // nothing to the histogram. The other colours are divided by 4, so 252 and 255 both become 63.
    const Picture a = palettized_picture(3, 1, {opaque(0, 0, 252), {1, 1, 1, 0}, opaque(8, 0, 0)}, {0, 1, 2});
    const Picture b = direct_picture(3, 1, {opaque(9, 1, 2), opaque(0, 0, 255), {250, 250, 250, 3}});
    const KeyAndPalette how{magenta, 128, nullptr};
    ColourHistogram histogram;
    ASSERT_EQ(add_colours(a, how, histogram), Reason::ok);
    ASSERT_EQ(add_colours(b, how, histogram), Reason::ok);
    // 8,0,0 and 9,1,2 are one colour at 6 bits.
    EXPECT_EQ(counts_of(histogram), (std::vector<std::vector<std::uint64_t>>{{0, 0, 63, 2}, {2, 0, 0, 2}}));
    FixedPalette palette;
    ASSERT_EQ(exact_shared_palette(histogram, magenta, palette), Reason::ok);
    EXPECT_EQ(entries_of(palette), (std::vector<std::vector<int>>{{63, 0, 63}, {0, 0, 63}, {2, 0, 0}}));

    // Indexed with it, both pictures name equal colours with equal indices.
    const KeyAndPalette with_palette{magenta, 128, &palette};
    IndexedImage image_a;
    IndexedImage image_b;
    KeyedIndexing found;
    ASSERT_EQ(index_with_key_or_palette(a, with_palette, image_a, found), Reason::ok);
    ASSERT_EQ(index_with_key_or_palette(b, with_palette, image_b, found), Reason::ok);
    // The transparent pixels take index 0, the key's; blue is 1 and 2,0,0 is 2 in both pictures.
    EXPECT_EQ(image_a.pixels, (std::vector<std::uint8_t>{1, 0, 2}));
    EXPECT_EQ(image_b.pixels, (std::vector<std::uint8_t>{2, 1, 0}));
    EXPECT_EQ(image_a.palette, image_b.palette);
}

TEST(SharedPalette, WithoutAKeyEveryPixelCounts)
{
    // With no key there is no transparency: the pixel of alpha 0 still counts, its red of 200
    // becoming 50.
    const Picture a = direct_picture(2, 1, {opaque(4, 4, 4), {200, 0, 0, 0}});
    ColourHistogram histogram;
    ASSERT_EQ(add_colours(a, {}, histogram), Reason::ok);
    FixedPalette palette;
    ASSERT_EQ(exact_shared_palette(histogram, std::nullopt, palette), Reason::ok);
    EXPECT_EQ(entries_of(palette), (std::vector<std::vector<int>>{{1, 1, 1}, {50, 0, 0}}));
}

// A picture of count distinct colours, none of them magenta's.
Picture distinct_colours(std::size_t count, std::size_t first = 0)
{
    std::vector<Rgba8> pixels;
    for (std::size_t i = first; i < first + count; ++i) {
        // Steps of 4 move a channel by one 6-bit level, so each i below 4096 has its own colour:
        // 200 gives 8, 3, 1. Blue stays at level 1, where magenta has 63.
        pixels.push_back(opaque(static_cast<std::uint8_t>(4 * (i % 64)), static_cast<std::uint8_t>(4 * (i / 64)), 4));
    }
    return direct_picture(static_cast<std::uint32_t>(count), 1, pixels);
}

TEST(SharedPalette, OverTheLimitLeavesTheCountsToAReduction)
{
    // 200 + 55 distinct colours fit alone; with a key they need 256 entries.
    ColourHistogram histogram;
    ASSERT_EQ(add_colours(distinct_colours(200), {}, histogram), Reason::ok);
    ASSERT_EQ(add_colours(distinct_colours(55, 200), {}, histogram), Reason::ok);
    FixedPalette palette;
    ASSERT_EQ(exact_shared_palette(histogram, std::nullopt, palette), Reason::ok);
    EXPECT_EQ(palette.count, 255);
    EXPECT_EQ(exact_shared_palette(histogram, magenta, palette), Reason::too_many_colours);
    // The refusal empties the palette that the call before had filled, yet leaves the histogram
    // whole.
    EXPECT_EQ(palette.count, 0);
    EXPECT_EQ(colour_counts(histogram).size(), 255u);
}

TEST(SharedPalette, TheKeysOwnColourIsNotASecondEntry)
{
    ColourHistogram histogram;
    // Counted without a key, magenta enters the histogram as an ordinary colour; made the key
    // afterwards, it must give two entries, not three.
    ASSERT_EQ(add_colours(direct_picture(2, 1, {opaque(255, 0, 255), opaque(0, 0, 0)}), {}, histogram), Reason::ok);
    FixedPalette palette;
    ASSERT_EQ(exact_shared_palette(histogram, magenta, palette), Reason::ok);
    EXPECT_EQ(entries_of(palette), (std::vector<std::vector<int>>{{63, 0, 63}, {0, 0, 0}}));
}

TEST(SharedPalette, RefusesABadPictureAndNoColourAtAll)
{
    ColourHistogram histogram;
    EXPECT_EQ(add_colours(palettized_picture(1, 1, {opaque(1, 1, 1)}, {3}), {}, histogram),
              Reason::index_outside_table);
    FixedPalette palette;
    // The refused picture left no colour behind, and without a key there is no entry to make.
    EXPECT_EQ(exact_shared_palette(histogram, std::nullopt, palette), Reason::table_size);
    // A key alone is a palette of one entry: a set of wholly transparent pictures.
    ASSERT_EQ(add_colours(direct_picture(1, 1, {{0, 0, 0, 0}}), {magenta, 128, nullptr}, histogram), Reason::ok);
    ASSERT_EQ(exact_shared_palette(histogram, magenta, palette), Reason::ok);
    EXPECT_EQ(palette.count, 1);
}

}  // namespace
