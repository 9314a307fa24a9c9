// The palette rule of direct-colour pictures: distinct reduced colours, in
// ascending order of red x 4096 + green x 64 + blue, against the rule taken
// one pixel at a time, in every layout of rows a decoder hands over and on
// every code path.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <new>
#include <random>
#include <set>
#include <string>

#include "bmp2cbm/base/direct_colour_internal.h"
#include "support/bytes.h"
#include "support/code_paths.h"
#include "support/failing_allocation.h"
#include "support/print_reason.h"

using namespace bmp2cbm;

namespace {

Reason index_packed(std::uint16_t width, std::uint16_t height, const Bytes& rgb, IndexedImage& image,
                    CodePath path = code_path())
{
    return index_direct_colours(packed_rgb_rows(rgb.data(), width, height), image, path);
}

// A picture as packed rows, top row first, red, green, blue.
struct DirectPicture {
    std::string name;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    Bytes rgb;
};

void PrintTo(const DirectPicture& picture, std::ostream* out) { *out << picture.name; }

struct Indexing {
    Reason reason = Reason::ok;
    IndexedImage image;
};

// The rule taken literally: the set of reduced colours, numbered in
// ascending order of their keys.
Indexing reference_indexing(const DirectPicture& picture)
{
    const std::size_t count = std::size_t{picture.width} * picture.height;
    const auto key = [&picture](std::size_t i) {
        const std::uint8_t* pixel = picture.rgb.data() + 3 * i;
        return (pixel[0] / 4) * 4096u + (pixel[1] / 4) * 64u + pixel[2] / 4;
    };
    std::set<std::uint32_t> keys;
    for (std::size_t i = 0; i < count; ++i) {
        keys.insert(key(i));
    }
    if (keys.size() > 255) {
        return {Reason::too_many_colours, {}};
    }
    Indexing result;
    result.image.width = picture.width;
    result.image.height = picture.height;
    result.image.palette.fill(0);
    std::map<std::uint32_t, std::uint8_t> index_of;
    for (const std::uint32_t k : keys) {
        const auto index = static_cast<std::uint8_t>(index_of.size());
        index_of[k] = index;
        result.image.palette[3 * index] = static_cast<std::uint8_t>(k / 4096);
        result.image.palette[3 * index + 1] = static_cast<std::uint8_t>(k / 64 % 64);
        result.image.palette[3 * index + 2] = static_cast<std::uint8_t>(k % 64);
    }
    for (std::size_t i = 0; i < count; ++i) {
        result.image.pixels.push_back(index_of[key(i)]);
    }
    return result;
}

// How a decoder may hold the rows: packed as PNG samples are, or padded to
// 4 bytes (and a few bytes that are no pixel's) as in a BMP file, top row
// first or last, red or blue first.
enum class RowLayout { packed_rgb, padded_rgb_top_down, padded_bgr_bottom_up, padded_bgr_top_down };

const char* layout_name(RowLayout layout)
{
    switch (layout) {
    case RowLayout::packed_rgb: return "packed RGB";
    case RowLayout::padded_rgb_top_down: return "padded RGB, top down";
    case RowLayout::padded_bgr_bottom_up: return "padded BGR, bottom up";
    case RowLayout::padded_bgr_top_down: return "padded BGR, top down";
    }
    return "?";
}

constexpr RowLayout all_layouts[] = {RowLayout::packed_rgb, RowLayout::padded_rgb_top_down,
                                     RowLayout::padded_bgr_bottom_up, RowLayout::padded_bgr_top_down};

struct StoredRows {
    Bytes bytes;
    DirectRows view;
};

StoredRows stored_as(const DirectPicture& picture, RowLayout layout)
{
    const std::size_t row_bytes = 3 * std::size_t{picture.width};
    if (layout == RowLayout::packed_rgb) {
        StoredRows stored{picture.rgb, {}};
        stored.view = packed_rgb_rows(stored.bytes.data(), picture.width, picture.height);
        return stored;
    }
    const bool bgr = layout != RowLayout::padded_rgb_top_down;
    const bool bottom_up = layout == RowLayout::padded_bgr_bottom_up;
    const std::size_t stride = (row_bytes + 3) / 4 * 4 + 4;
    StoredRows stored{Bytes(stride * picture.height, 0xEE), {}};
    for (std::size_t y = 0; y < picture.height; ++y) {
        std::uint8_t* row = stored.bytes.data() + (bottom_up ? picture.height - 1 - y : y) * stride;
        for (std::size_t x = 0; x < picture.width; ++x) {
            const std::uint8_t* pixel = picture.rgb.data() + row_bytes * y + 3 * x;
            row[3 * x] = pixel[bgr ? 2 : 0];
            row[3 * x + 1] = pixel[1];
            row[3 * x + 2] = pixel[bgr ? 0 : 2];
        }
    }
    const auto signed_stride = static_cast<std::ptrdiff_t>(stride);
    stored.view = {stored.bytes.data() + (bottom_up ? (picture.height - 1) * stride : 0),
                   bottom_up ? -signed_stride : signed_stride, picture.width, picture.height, bgr};
    return stored;
}

std::uint8_t byte_of(std::size_t v) { return static_cast<std::uint8_t>(v); }

DirectPicture picture_of(std::string name, std::uint16_t width, std::uint16_t height,
                         const std::function<std::array<std::uint8_t, 3>(std::size_t x, std::size_t y)>& colour)
{
    DirectPicture picture{std::move(name), width, height, {}};
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const auto c = colour(x, y);
            picture.rgb.insert(picture.rgb.end(), c.begin(), c.end());
        }
    }
    return picture;
}

// count reduced colours over the whole range of keys, the first one at
// the first pixel, in an order that is not the keys' order.
std::array<std::uint8_t, 3> spread_colour(std::size_t n)
{
    const std::size_t key = n * 1031 % (1u << 18);
    return {byte_of(key >> 12 << 2), byte_of((key >> 6 & 63) << 2), byte_of((key & 63) << 2)};
}

// Rows repeat in pairs, colours change every 3 pixels.
DirectPicture repeated_rows_and_stretches()
{
    return picture_of("RepeatedRowsAndStretches", 7, 9, [](std::size_t x, std::size_t y) {
        const auto c = byte_of(((y / 2) * 5 + x / 3) * 12);
        return std::array<std::uint8_t, 3>{c, byte_of(255 - c), byte_of(c / 2)};
    });
}

std::vector<DirectPicture> direct_pictures()
{
    std::vector<DirectPicture> pictures;
    const auto add = [&pictures](DirectPicture picture) { pictures.push_back(std::move(picture)); };
    add(picture_of("OneColour", 13, 7, [](std::size_t, std::size_t) { return std::array<std::uint8_t, 3>{200, 100, 50}; }));
    add(picture_of("OneReducedColourInUnequalSamples", 13, 7, [](std::size_t x, std::size_t y) {
        return std::array<std::uint8_t, 3>{byte_of(200 + x % 4), byte_of(100 + y % 4), byte_of(48 + (x + y) % 4)};
    }));
    add(picture_of("BlackAndWhite", 30, 2, [](std::size_t x, std::size_t) {
        const std::uint8_t v = x % 3 == 0 ? 255 : 0;
        return std::array<std::uint8_t, 3>{v, v, v};
    }));
    // Every 8-bit green: 64 reduced colours, each in four samples.
    add(picture_of("ColoursDifferingOnlyBelow6Bits", 256, 3, [](std::size_t x, std::size_t y) {
        return std::array<std::uint8_t, 3>{byte_of(9 + y), byte_of((x * 5 + y) % 256), 130};
    }));
    add(picture_of("Colours255", 17, 15, [](std::size_t x, std::size_t y) { return spread_colour(y * 17 + x); }));
    add(picture_of("Colours256", 16, 16, [](std::size_t x, std::size_t y) { return spread_colour(y * 16 + x); }));
    add(picture_of("Colours255ThenOneMoreInTheLastPixel", 300, 3, [](std::size_t x, std::size_t y) {
        return spread_colour(y == 2 && x == 299 ? 255 : (x + y) % 255);
    }));
    add(picture_of("Colours255AllInTheLastRow", 255, 4, [](std::size_t x, std::size_t y) {
        return spread_colour(y == 3 ? x : 0);
    }));
    add(picture_of("RunsOfEveryLengthUpTo40", 97, 6, [](std::size_t x, std::size_t y) {
        std::size_t at = x + 97 * (y / 2);  // rows repeat in pairs
        std::size_t length = 1;
        std::size_t run = 0;
        while (at >= length) {
            at -= length;
            length = length % 40 + 1;
            ++run;
        }
        return spread_colour(run % 7);
    }));
    add(repeated_rows_and_stretches());
    std::mt19937 random(2024);
    const auto noise = [&random](std::size_t colours) {
        return [&random, colours](std::size_t, std::size_t) {
            const std::size_t n = random() % colours;
            auto c = spread_colour(n);
            for (auto& sample : c) {
                sample = byte_of(sample | random() % 4);
            }
            return c;
        };
    };
    add(picture_of("Noise", 320, 200, noise(255)));
    add(picture_of("NoiseOf256", 320, 200, noise(256)));
    add(picture_of("WidestNoise", 65535, 1, noise(255)));
    add(picture_of("TallestNoise", 1, 65535, noise(40)));
    for (std::uint16_t width = 1; width <= 40; ++width) {
        add(picture_of("NoiseOfWidth" + std::to_string(width), width, 3, noise(200)));
    }
    return pictures;
}

class ReferencePictures : public testing::TestWithParam<DirectPicture> {};

TEST_P(ReferencePictures, IndexAsTheRuleTakenLiterallyInEveryLayoutOnEveryPath)
{
    const DirectPicture& picture = GetParam();
    const Indexing expected = reference_indexing(picture);
    for (const RowLayout layout : all_layouts) {
        const StoredRows stored = stored_as(picture, layout);
        for (const CodePath path : available_code_paths()) {
            SCOPED_TRACE(std::string(layout_name(layout)) + ", " + code_path_name(path));
            IndexedImage image;
            image.width = 3;  // left from an earlier use: replaced either way
            ASSERT_EQ(index_direct_colours(stored.view, image, path), expected.reason);
            EXPECT_EQ(image.width, expected.image.width);
            EXPECT_EQ(image.height, expected.image.height);
            EXPECT_EQ(image.pixels, expected.image.pixels);
            EXPECT_EQ(image.palette, expected.image.palette);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DirectColour, ReferencePictures, testing::ValuesIn(direct_pictures()),
                         [](const auto& info) { return info.param.name; });

TEST(DirectColour, PaletteHoldsTheReducedColoursInAscendingOrder)
{
    // Blue, then red, then a green that reduces like its neighbour 0x06 -> 1.
    const Bytes rgb{0, 0, 255, 255, 0, 0, 0, 4, 0, 0, 7, 0, 0, 0, 255, 255, 0, 0};
    IndexedImage image;
    ASSERT_EQ(index_packed(3, 2, rgb, image), Reason::ok);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    // Keys: green 1 -> 64, blue 63 -> 63, red 63 -> 258048.
    EXPECT_EQ(Bytes(image.palette.begin(), image.palette.begin() + 9), (Bytes{0, 0, 63, 0, 1, 0, 63, 0, 0}));
    EXPECT_EQ(image.pixels, (Bytes{0, 2, 1, 1, 0, 2}));
    EXPECT_TRUE(std::all_of(image.palette.begin() + 9, image.palette.end(), [](auto c) { return c == 0; }));
}

// The blocks that stress the vector code, each as one row of direct
// colours: the AVX2 path gives what the plain one gives.
TEST(DirectColour, IsTheSameOnThePlainAndTheAvx2Path)
{
    if (!code_path_available(CodePath::avx2)) {
        GTEST_SKIP() << "this build or processor has no AVX2 path";
    }
    for (const PixelBlock& block : code_path_pixel_blocks()) {
        if (block.pixels.empty()) {
            continue;
        }
        SCOPED_TRACE(block.name);
        const Bytes rgb = direct_colours_of(block.pixels);
        const auto width = static_cast<std::uint16_t>(block.pixels.size());
        IndexedImage plain;
        const Reason plain_reason = index_packed(width, 1, rgb, plain, CodePath::plain);
        IndexedImage vector;
        ASSERT_EQ(index_packed(width, 1, rgb, vector, CodePath::avx2), plain_reason);
        ASSERT_EQ(vector.pixels, plain.pixels);
        ASSERT_EQ(vector.palette, plain.palette);
    }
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
        EXPECT_TRUE(all_zero(image.palette));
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
}

struct MemoryCase {
    const char* name;
    std::uint16_t width, height;
    Bytes rgb;
    Reason reason;
};

// Every allocation that fails ends the indexing, at the out-of-memory
// boundary of the public function that calls it, with no_memory and an
// empty image, whether it would have succeeded or found too many colours.
TEST(DirectColour, HandlesEveryFailedAllocation)
{
    if (!allocations_can_fail()) {
        GTEST_SKIP() << "operator new is not the tests' own here";
    }
    const DirectPicture repeating = repeated_rows_and_stretches();
    const std::vector<MemoryCase> cases{
        {"repeating rows", repeating.width, repeating.height, repeating.rgb, Reason::ok},
        {"256 colours", 256, 1, distinct_reduced(256), Reason::too_many_colours},
        {"no pixels", 0, 3, {}, Reason::ok},
    };
    for (const MemoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool left_filled = false;
        const std::size_t allocations = expect_every_allocation_failure_handled(
            [&c, &left_filled] {
                IndexedImage image;
                const Reason reason = without_bad_alloc([&] { return index_packed(c.width, c.height, c.rgb, image); });
                left_filled = left_filled || (reason != Reason::ok && !(image.pixels.empty() && all_zero(image.palette)));
                return reason;
            },
            c.reason);
        EXPECT_GT(allocations, 0u);
        EXPECT_FALSE(left_filled);
    }
}

}  // namespace
