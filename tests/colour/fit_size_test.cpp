// The sizes --fit-size scales to, the refusal's text, and the two ways of
// scaling: the area-averaging filter and the whole factor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "bmp2cbm/colour/picture_size.h"
#include "bmp2cbm/colour/resize.h"
#include "colour/pictures.h"

using namespace bmp2cbm;
using namespace colour_tests;

namespace {

TEST(FitsCbm, AtMost65535PixelsAndSides)
{
    // 255 * 257 is exactly 65535, the largest count that fits, while 256 * 256 is one more.
    EXPECT_TRUE(fits_cbm({255, 257}));
    EXPECT_TRUE(fits_cbm({65535, 1}));
    EXPECT_TRUE(fits_cbm({0, 0}));
    EXPECT_FALSE(fits_cbm({256, 256}));
    EXPECT_FALSE(fits_cbm({65536, 1}));
    EXPECT_FALSE(fits_cbm({70000, 0}));  // no pixel, but a side no CBM file holds
    // The product needs 64 bits: cut to 32 bits it would be 1 and seem to fit.
    EXPECT_FALSE(fits_cbm({4294967295u, 4294967295u}));
}

TEST(TooLargeText, GivesTheSizeAndTheCount)
{
    EXPECT_EQ(too_large_text({320, 240}), "too large: 320x240 = 76,800 pixels, at most 65,535 fit");
    EXPECT_EQ(too_large_text({1920, 1080}), "too large: 1920x1080 = 2,073,600 pixels, at most 65,535 fit");
    // Another count beyond 32 bits, where a cut product would read 1,410,065,408. The commas group
    // the count but not the sides.
    EXPECT_EQ(too_large_text({100000, 100000}),
              "too large: 100000x100000 = 10,000,000,000 pixels, at most 65,535 fit");
    EXPECT_EQ(too_large_text({65536, 1}), "too large: 65536x1 = 65,536 pixels, at most 65,535 fit");
}

TEST(FilteredFitSize, KnownSizes)
{
    struct Case {
        PictureSize source, target;
    };
    // For 1920 x 1080 the longer side 341 gives 191.8, so 192, and 341 * 192 = 65,472 fits; 342 *
    // 192 = 65,664 does not. For 3 x 200000 the shorter side comes to 0.98 and rounds to 1. A
    // picture without pixels keeps its size, although fits_cbm refuses a side of 70000.
    const Case cases[] = {
        {{1920, 1080}, {341, 192}},  {{1080, 1920}, {192, 341}}, {{320, 240}, {295, 221}},
        {{640, 480}, {295, 221}},    {{256, 256}, {255, 255}},   {{510, 514}, {255, 257}},
        {{255, 257}, {255, 257}},    {{100000, 1}, {65535, 1}},  {{3, 200000}, {1, 65535}},
        {{70000, 0}, {70000, 0}},
    };
    for (const Case& c : cases) {
        const PictureSize target = filtered_fit_size(c.source);
        EXPECT_EQ(target, c.target) << c.source.width << "x" << c.source.height << " gives " << target.width << "x"
                                    << target.height;
    }
}

// The rule over many sizes: the target fits, its shorter side is within half
// a pixel of the source's aspect, and one more pixel on the longer side
// (with its shorter side) does not fit.
TEST(FilteredFitSize, LargestSizeThatKeepsTheAspectToAPixel)
{
    for (std::uint32_t width = 200; width < 3000; width += 37) {
        for (std::uint32_t height = 200; height < 3000; height += 53) {
            const PictureSize source{width, height};
            if (fits_cbm(source)) {
                continue;
            }
            const PictureSize target = filtered_fit_size(source);
            ASSERT_TRUE(fits_cbm(target)) << width << "x" << height;
            // Equal sides count as wide; the ratio is then 1 either way.
            const bool wide = width >= height;
            const double longer = wide ? target.width : target.height;
            const double shorter = wide ? target.height : target.width;
            const double ratio = wide ? double(height) / width : double(width) / height;
            // Half a pixel is the most that rounding the shorter side to the nearest whole number
            // can shift it.
            EXPECT_LE(std::abs(shorter - longer * ratio), 0.5) << width << "x" << height;
            const double next_longer = longer + 1;
            const double next_shorter = std::floor(next_longer * ratio + 0.5);
            // One step is enough to test, because the shorter side never shrinks as the longer one
            // grows, so still larger sizes have no fewer pixels.
            EXPECT_GT(next_longer * next_shorter, 65535.0) << width << "x" << height;
        }
    }
}

TEST(PixelFitFactor, SmallestWholeFactorThatFits)
{
    struct Case {
        PictureSize size;
        std::uint32_t k;
    };
    // Each side is divided by k and rounded up, because a partial block at the edge still gives a
    // pixel. So 65536 x 1 becomes 32768 x 1 with k = 2, while 131071 x 1 needs k = 3 and becomes
    // 43691 x 1.
    const Case cases[] = {
        {{255, 257}, 1}, {{256, 256}, 2}, {{320, 240}, 2}, {{65536, 1}, 2},
        {{1000, 1000}, 4},  // 250 x 250 fits, 334 x 334 does not
        {{511, 511}, 3},    // 256 x 256 is one pixel too many, 171 x 171 fits
        {{131071, 1}, 3},   // ceil(131071 / 2) = 65536
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pixel_fit_factor(c.size), c.k) << c.size.width << "x" << c.size.height;
    }
}

TEST(FitSizePixels, KeepsTheTopLeftPixelOfEachBlock)
{
    // 513 x 128 = 65,664 pixels: k = 2, 257 x 64, the last column from a
    // block one pixel wide.
    const Picture picture = coordinate_picture(513, 128);
    Picture scaled;
    ASSERT_EQ(fit_size_pixels(picture, scaled), Reason::ok);
    ASSERT_EQ(scaled.width, 257u);
    ASSERT_EQ(scaled.height, 64u);
    ASSERT_EQ(scaled.pixels.size(), 257u * 64u);
    for (std::uint32_t y = 0; y < scaled.height; ++y) {
        for (std::uint32_t x = 0; x < scaled.width; ++x) {
            // The rows are 513 pixels long in the source and 257 in the result. The last column, x
            // = 256, reads source column 512, which is the last one there.
            ASSERT_EQ(scaled.pixels[y * 257 + x], picture.pixels[2 * y * 513 + 2 * x]) << x << "," << y;
        }
    }
}

TEST(FitSizePixels, APalettizedPictureStaysPalettized)
{
    // The second entry is transparent, so the comparison of tables also shows that its alpha is
    // kept.
    const std::vector<Rgba8> table{opaque(1, 2, 3), {4, 5, 6, 0}};
    std::vector<std::uint8_t> indices(300 * 300);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // Row plus column, modulo 2, gives a checkerboard, in which the top-left pixel of a block
        // differs from its neighbours to the right and below.
        indices[i] = static_cast<std::uint8_t>((i / 300 + i % 300) % 2);
    }
    Picture scaled;
    // 300 x 300 is 90,000 pixels, so k is 2 and the result is 150 x 150.
    ASSERT_EQ(fit_size_pixels(palettized_picture(300, 300, table, indices), scaled), Reason::ok);
    EXPECT_EQ(scaled.width, 150u);
    EXPECT_EQ(scaled.table, table);
    EXPECT_TRUE(scaled.pixels.empty());
    // Every top-left pixel of a 2 x 2 block of the checkerboard is index 0.
    EXPECT_EQ(scaled.indices, std::vector<std::uint8_t>(150 * 150, 0));
}

TEST(FitSize, APictureThatFitsIsKeptAsItIs)
{
    const Picture picture = palettized_picture(2, 1, {opaque(1, 2, 3), opaque(4, 5, 6)}, {1, 0});
    Picture filtered;
    Picture pixels;
    // The filter too must leave a fitting picture palettized; it turns to direct colour only when
    // it scales.
    ASSERT_EQ(fit_size_filtered(picture, filtered), Reason::ok);
    ASSERT_EQ(fit_size_pixels(picture, pixels), Reason::ok);
    for (const Picture& p : {filtered, pixels}) {
        EXPECT_EQ(p.width, 2u);
        EXPECT_EQ(p.indices, picture.indices);
        EXPECT_EQ(p.table, picture.table);
    }
}

TEST(FitSize, RefusesABadPicture)
{
    Picture scaled;
    // The sides promise 90,000 pixels but the list is empty.
    EXPECT_EQ(fit_size_filtered(direct_picture(300, 300, {}), scaled), Reason::invalid_image);
    // This picture is small enough to be kept as it is, so the indices must be checked even where
    // no scaling is needed. Index 1 is past a table of one entry.
    EXPECT_EQ(fit_size_pixels(palettized_picture(1, 1, {opaque(0, 0, 0)}, {1}), scaled), Reason::index_outside_table);
}

// 510 x 514 goes to 255 x 257, half of each side: the box filter averages
// each 2 x 2 block.
TEST(FitSizeFiltered, AveragesTheAreaOfEachPixel)
{
    std::vector<Rgba8> pixels(510 * 514);
    for (std::uint32_t y = 0; y < 514; ++y) {
        for (std::uint32_t x = 0; x < 510; ++x) {
            const auto corner = static_cast<std::uint8_t>((x % 2) + 2 * (y % 2));  // 0..3 in each block
            // Neighbouring blocks differ by 100, so a filter that reached beyond its own block
            // would pull the averages together, well outside the tolerance of 1.
            const auto block = static_cast<std::uint8_t>((x / 2 + y / 2) % 2 * 100);
            pixels[y * 510 + x] = opaque(static_cast<std::uint8_t>(block + 10 * corner), 40, static_cast<std::uint8_t>(block));
        }
    }
    Picture scaled;
    ASSERT_EQ(fit_size_filtered(direct_picture(510, 514, pixels), scaled), Reason::ok);
    ASSERT_EQ(scaled.width, 255u);
    ASSERT_EQ(scaled.height, 257u);
    // Ends the test before the loops index pixels, which a palettized result leaves empty.
    ASSERT_FALSE(scaled.palettized());
    for (std::uint32_t y = 0; y < scaled.height; ++y) {
        for (std::uint32_t x = 0; x < scaled.width; ++x) {
            const Rgba8 c = scaled.pixels[y * 255 + x];
            const int block = (x + y) % 2 * 100;
            ASSERT_NEAR(c.red, block + 15, 1) << x << "," << y;  // (0 + 10 + 20 + 30) / 4
            ASSERT_NEAR(c.green, 40, 1) << x << "," << y;
            ASSERT_NEAR(c.blue, block, 1) << x << "," << y;
            ASSERT_EQ(c.alpha, 255) << x << "," << y;
        }
    }
}

// Opaque red beside fully transparent green: premultiplied, the green that
// the transparent pixels store never shows in a visible pixel.
TEST(FitSizeFiltered, TransparentColoursDoNotBleed)
{
    std::vector<Rgba8> pixels(301 * 301);
    for (std::uint32_t y = 0; y < 301; ++y) {
        for (std::uint32_t x = 0; x < 301; ++x) {
            // The picture scales to 255 x 255, so a result pixel covers 301 / 255 = 1.18 source
            // columns. Column 127 covers about 149.9 to 151.1 and so straddles the edge at 150,
            // with some 8 % of its width red.
            pixels[y * 301 + x] = x < 150 ? opaque(255, 0, 0) : Rgba8{0, 255, 0, 0};
        }
    }
    Picture scaled;
    ASSERT_EQ(fit_size_filtered(direct_picture(301, 301, pixels), scaled), Reason::ok);
    ASSERT_TRUE(fits_cbm({scaled.width, scaled.height}));
    bool partly_transparent = false;
    for (const Rgba8 c : scaled.pixels) {
        // A pixel with alpha 0 shows no colour, so what it stores is not tested. The limits below
        // leave one step for rounding.
        if (c.alpha > 0) {
            EXPECT_LE(c.green, 1);
            EXPECT_GE(c.red, 254);
        }
        partly_transparent = partly_transparent || (c.alpha > 0 && c.alpha < 255);
    }
    EXPECT_TRUE(partly_transparent);  // the edge is averaged
}

TEST(FitSizeFiltered, APalettizedPictureBecomesDirectColour)
{
    const std::vector<Rgba8> table{opaque(200, 100, 0)};
    Picture scaled;
    // The indices are value-initialised to 0, the only entry of the table, so the whole picture
    // has one colour.
    ASSERT_EQ(fit_size_filtered(palettized_picture(1920, 1080, table, std::vector<std::uint8_t>(1920 * 1080)), scaled),
              Reason::ok);
    EXPECT_EQ(scaled.width, 341u);
    EXPECT_EQ(scaled.height, 192u);
    // Averages can be colours that no table entry holds, so the result carries pixels in place of
    // indices.
    EXPECT_TRUE(scaled.table.empty());
    ASSERT_EQ(scaled.pixels.size(), 341u * 192u);
    // Compared without tolerance: the average of a single colour is that colour, even though a
    // result pixel covers 1080 / 192 = 5.625 source rows and takes some of them only in part.
    // Weights that did not add up to one would show here.
    EXPECT_TRUE(std::all_of(scaled.pixels.begin(), scaled.pixels.end(),
                            [](Rgba8 c) { return c == opaque(200, 100, 0); }));
}

}  // namespace
