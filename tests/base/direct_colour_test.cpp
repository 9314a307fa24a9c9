// The palette rule of direct-colour pictures: distinct reduced colours, in
// ascending order of red x 4096 + green x 64 + blue.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>

#include "bmp2cbm/base/direct_colour_internal.h"
#include "support/bytes.h"
#include "support/failing_allocation.h"
#include "support/print_reason.h"

using namespace bmp2cbm;

namespace {

// The 6-bit colour of pixel i of an indexed picture.
Bytes colour_at(const IndexedImage& image, std::size_t i)
{
    const auto entry = image.palette.begin() + 3 * image.pixels[i];
    return Bytes(entry, entry + 3);
}

Reason index_packed(std::uint16_t width, std::uint16_t height, const Bytes& rgb, IndexedImage& image)
{
    return index_direct_colours(packed_rgb_rows(rgb.data(), width, height), image);
}

TEST(DirectColour, PaletteHoldsTheReducedColoursInAscendingOrder)
{
    // Blue, then red, then a green that reduces like its neighbour 0x06 -> 1.
    const Bytes rgb{0, 0, 255, 255, 0, 0, 0, 4, 0, 0, 7, 0, 0, 0, 255, 255, 0, 0};
    IndexedImage image;
    ASSERT_EQ(index_packed(3, 2, rgb, image), Reason::ok);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    ASSERT_EQ(image.palette.size(), palette_block_size);
    // Keys: green 1 -> 64, blue 63 -> 63, red 63 -> 258048.
    EXPECT_EQ(Bytes(image.palette.begin(), image.palette.begin() + 9), (Bytes{0, 0, 63, 0, 1, 0, 63, 0, 0}));
    EXPECT_EQ(image.pixels, (Bytes{0, 2, 1, 1, 0, 2}));
    EXPECT_TRUE(std::all_of(image.palette.begin() + 9, image.palette.end(), [](auto c) { return c == 0; }));
}

// 7 x 9 picture, packed RGB: rows repeat in pairs, colours change every 3
// pixels.
constexpr std::uint16_t repeating_width = 7, repeating_height = 9;

Bytes repeating_rgb()
{
    Bytes rgb;
    for (std::size_t y = 0; y < repeating_height; ++y) {
        for (std::size_t x = 0; x < repeating_width; ++x) {
            const auto c = static_cast<std::uint8_t>(((y / 2) * 5 + x / 3) * 12);
            rgb.insert(rgb.end(), {c, static_cast<std::uint8_t>(255 - c), static_cast<std::uint8_t>(c / 2)});
        }
    }
    return rgb;
}

TEST(DirectColour, RepeatedRowsAndRunsGiveTheSameIndicesAsFreshOnes)
{
    const Bytes rgb = repeating_rgb();
    IndexedImage image;
    ASSERT_EQ(index_packed(repeating_width, repeating_height, rgb, image), Reason::ok);
    for (std::size_t i = 0; i < std::size_t{repeating_width} * repeating_height; ++i) {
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

// The rows as a BMP file holds 24-bit pixels: bottom row first, blue, green,
// red, each row padded to 4 bytes with bytes that are no pixel's. The view
// starts at the top row, in the last row of the block, and steps back.
TEST(DirectColour, ABottomUpBlueGreenRedViewGivesWhatPackedRowsGive)
{
    const Bytes rgb = repeating_rgb();
    const std::size_t stride = (3 * repeating_width + 3) / 4 * 4;
    Bytes stored(stride * repeating_height, 0xEE);
    for (std::size_t y = 0; y < repeating_height; ++y) {
        std::uint8_t* row = stored.data() + (repeating_height - 1 - y) * stride;
        for (std::size_t x = 0; x < repeating_width; ++x) {
            const std::uint8_t* pixel = rgb.data() + 3 * (y * repeating_width + x);
            row[3 * x] = pixel[2];
            row[3 * x + 1] = pixel[1];
            row[3 * x + 2] = pixel[0];
        }
    }
    const DirectRows bottom_up{stored.data() + (repeating_height - 1) * stride, -static_cast<std::ptrdiff_t>(stride),
                               repeating_width, repeating_height, true};
    IndexedImage packed;
    ASSERT_EQ(index_packed(repeating_width, repeating_height, rgb, packed), Reason::ok);
    IndexedImage viewed;
    ASSERT_EQ(index_direct_colours(bottom_up, viewed), Reason::ok);
    EXPECT_EQ(viewed.width, repeating_width);
    EXPECT_EQ(viewed.height, repeating_height);
    EXPECT_EQ(viewed.pixels, packed.pixels);
    EXPECT_EQ(viewed.palette, packed.palette);
}

// count pixels of distinct 8-bit colours: red runs through 0 to 255, and
// green steps by 4 each time red starts again. They reduce to count / 4
// colours, rounded up.
Bytes distinct_8_bit(std::size_t count)
{
    Bytes rgb;
    for (std::size_t i = 0; i < count; ++i) {
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>(4 * (i / 256)), 9});
    }
    return rgb;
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

struct ColourCountCase {
    const char* name;
    std::uint16_t width;
    Bytes rgb;
    Reason reason;
};

void PrintTo(const ColourCountCase& c, std::ostream* out) { *out << c.name; }

class ColourCount : public testing::TestWithParam<ColourCountCase> {};

// The limit counts reduced colours, not 8-bit ones; past it the image is
// left empty.
TEST_P(ColourCount, TakesAtMost255ReducedColours)
{
    const ColourCountCase& c = GetParam();
    IndexedImage image;
    image.width = 3;  // left from an earlier use: replaced either way
    ASSERT_EQ(index_packed(c.width, 1, c.rgb, image), c.reason);
    if (c.reason == Reason::ok) {
        EXPECT_EQ(image.pixels.size(), c.width);
        EXPECT_EQ(*std::max_element(image.pixels.begin(), image.pixels.end()), 254);
    } else {
        EXPECT_EQ(image.width + image.height, 0);
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_TRUE(image.palette.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ColourCount, testing::Values(
    ColourCountCase{"Reduced255", 255, distinct_reduced(255), Reason::ok},
    ColourCountCase{"Reduced256", 256, distinct_reduced(256), Reason::too_many_colours},
    ColourCountCase{"EightBit1020Reduced255", 1020, distinct_8_bit(1020), Reason::ok},
    ColourCountCase{"EightBit1021Reduced256", 1021, distinct_8_bit(1021), Reason::too_many_colours}),
    [](const auto& info) { return info.param.name; });

TEST(DirectColour, AnEmptyPictureKeepsItsSize)
{
    IndexedImage image;
    ASSERT_EQ(index_direct_colours(DirectRows{nullptr, 0, 0, 5, false}, image), Reason::ok);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 5);
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_EQ(image.palette.size(), palette_block_size);
}

struct MemoryCase {
    const char* name;
    std::uint16_t width, height;
    Bytes rgb;
    Reason reason;
};

// Every allocation that fails ends the indexing with no_memory and an empty
// image, whether it would have succeeded or found too many colours.
TEST(DirectColour, HandlesEveryFailedAllocation)
{
    if (!allocations_can_fail()) {
        GTEST_SKIP() << "operator new is not the tests' own here";
    }
    const std::vector<MemoryCase> cases{
        {"repeating rows", repeating_width, repeating_height, repeating_rgb(), Reason::ok},
        {"256 colours", 256, 1, distinct_reduced(256), Reason::too_many_colours},
        {"no pixels", 0, 3, {}, Reason::ok},
    };
    for (const MemoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool left_filled = false;
        const std::size_t allocations = expect_every_allocation_failure_handled(
            [&c, &left_filled] {
                IndexedImage image;
                const Reason reason = index_packed(c.width, c.height, c.rgb, image);
                left_filled = left_filled || (reason != Reason::ok && !(image.pixels.empty() && image.palette.empty()));
                return reason;
            },
            c.reason);
        EXPECT_GT(allocations, 0u);
        EXPECT_FALSE(left_filled);
    }
}

}  // namespace
