// The palette rule of direct-colour pictures: distinct reduced colours, in
// ascending order of red x 4096 + green x 64 + blue.
#include <gtest/gtest.h>

#include "bmp2cbm/base/direct_colour_internal.h"

using namespace bmp2cbm;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The 6-bit colour of pixel i of an indexed picture.
Bytes colour_at(const IndexedImage& image, std::size_t i)
{
    const auto entry = image.palette.begin() + 3 * image.pixels[i];
    return Bytes(entry, entry + 3);
}

TEST(DirectColour, PaletteHoldsTheReducedColoursInAscendingOrder)
{
    // Blue, then red, then a green that reduces like its neighbour 0x06 -> 1.
    const Bytes rgb{0, 0, 255, 255, 0, 0, 0, 4, 0, 0, 7, 0, 0, 0, 255, 255, 0, 0};
    IndexedImage image;
    ASSERT_EQ(index_direct_colours(3, 2, rgb, image), LOAD_OK);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    ASSERT_EQ(image.palette.size(), palette_block_size);
    // Keys: green 1 -> 64, blue 63 -> 63, red 63 -> 258048.
    EXPECT_EQ(Bytes(image.palette.begin(), image.palette.begin() + 9), (Bytes{0, 0, 63, 0, 1, 0, 63, 0, 0}));
    EXPECT_EQ(image.pixels, (Bytes{0, 2, 1, 1, 0, 2}));
    EXPECT_TRUE(std::all_of(image.palette.begin() + 9, image.palette.end(), [](auto c) { return c == 0; }));
}

TEST(DirectColour, RepeatedRowsAndRunsGiveTheSameIndicesAsFreshOnes)
{
    // 7 x 9 picture: rows repeat in pairs, colours change every 3 pixels.
    const std::size_t width = 7, height = 9;
    Bytes rgb;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const auto c = static_cast<std::uint8_t>(((y / 2) * 5 + x / 3) * 12);
            rgb.insert(rgb.end(), {c, static_cast<std::uint8_t>(255 - c), static_cast<std::uint8_t>(c / 2)});
        }
    }
    IndexedImage image;
    ASSERT_EQ(index_direct_colours(width, height, rgb, image), LOAD_OK);
    for (std::size_t i = 0; i < width * height; ++i) {
        const Bytes reduced{to_6_bits(rgb[3 * i]), to_6_bits(rgb[3 * i + 1]), to_6_bits(rgb[3 * i + 2])};
        ASSERT_EQ(colour_at(image, i), reduced) << "pixel " << i;
    }
    // Indices follow the key order, so the palette's keys ascend.
    const std::size_t used = *std::max_element(image.pixels.begin(), image.pixels.end()) + 1u;
    for (std::size_t k = 1; k < used; ++k) {
        const auto key = [&](std::size_t e) {
            return image.palette[3 * e] * 4096 + image.palette[3 * e + 1] * 64 + image.palette[3 * e + 2];
        };
        EXPECT_LT(key(k - 1), key(k));
    }
}

// A row of count distinct reduced colours.
Bytes distinct_reduced(std::size_t count)
{
    Bytes rgb;
    for (std::size_t i = 0; i < count; ++i) {
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(4 * (i % 64)), static_cast<std::uint8_t>(4 * (i / 64)), 0});
    }
    return rgb;
}

TEST(DirectColour, TakesAtMost255Colours)
{
    IndexedImage image;
    EXPECT_EQ(index_direct_colours(255, 1, distinct_reduced(255), image), LOAD_OK);
    EXPECT_EQ(image.pixels.size(), 255u);
    EXPECT_EQ(index_direct_colours(256, 1, distinct_reduced(256), image), LOAD_TOO_MANY_COLOURS);
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_TRUE(image.palette.empty());
}

TEST(DirectColour, AnEmptyPictureKeepsItsSize)
{
    IndexedImage image;
    ASSERT_EQ(index_direct_colours(0, 5, {}, image), LOAD_OK);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 5);
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_EQ(image.palette.size(), palette_block_size);
}

TEST(DirectColour, RefusesSamplesThatDoNotMatchTheSize)
{
    IndexedImage image;
    EXPECT_EQ(index_direct_colours(2, 2, Bytes(11, 0), image), LOAD_CORRUPT);
    EXPECT_TRUE(image.pixels.empty());
}

}  // namespace
