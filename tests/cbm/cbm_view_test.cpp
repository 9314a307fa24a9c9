#include <gtest/gtest.h>

#include <random>

#include "bmp2cbm/cbm/cbm_decode.h"
#include "bmp2cbm/cbm/cbm_view.h"
#include "support/bytes.h"
#include "support/cbm_cases.h"
#include "support/print_reason.h"

using namespace bmp2cbm;

namespace {

CbmImage record(std::uint16_t width, std::uint16_t height, std::uint8_t colour_count, Bytes data)
{
    CbmImage cbm;
    cbm.width = width;
    cbm.height = height;
    cbm.colour_count = colour_count;
    for (std::size_t i = 0; i < std::size_t{colour_count} * 3; ++i) {
        cbm.palette[i] = static_cast<std::uint8_t>(i % 64);
    }
    cbm.data_length = static_cast<std::uint32_t>(data.size());
    cbm.data = std::move(data);
    return cbm;
}

TEST(ExpandCbm, LaysTheRunsOutRowByRowAcrossRowEnds)
{
    CbmImage cbm;
    ASSERT_EQ(decode_cbm(valid_cbm(), cbm), Reason::ok);
    ViewImage image;
    ASSERT_EQ(expand_cbm(cbm, image), Reason::ok);
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(image.pixels, (Bytes{0, 0, 0, 0, 1,
                                   1, 1, 1, 1, 1,
                                   1, 2, 2, 2, 0}));
    EXPECT_EQ(image.palette, cbm.palette);
    EXPECT_EQ(image.colour_count, cbm.colour_count);
    EXPECT_FALSE(is_palette_only(cbm));
}

TEST(ExpandCbm, AnEmptyPictureKeepsItsSize)
{
    const CbmImage cbm = record(6, 0, 0, {});
    ViewImage image;
    ASSERT_EQ(expand_cbm(cbm, image), Reason::ok);
    EXPECT_EQ(image.width, 6);
    EXPECT_EQ(image.height, 0);
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_EQ(image.colour_count, 0);
    EXPECT_FALSE(is_palette_only(cbm));
}

TEST(ExpandCbm, RefusesRecordsThatDoNotMatchTheirNumbers)
{
    CbmImage short_data = record(2, 1, 1, {0, 2});
    short_data.data_length = 4;
    const std::vector<CbmImage> broken{
        short_data,
        record(2, 1, 1, {0, 3}),             // runs cover more than the pixels
        record(2, 1, 1, {0, 1}),             // and less
        record(2, 1, 1, {1, 2}),             // an index beyond the palette
        record(2, 1, 1, {0, 2, 0}),          // an odd data length
        record(256, 256, 1, {0, 255}),       // over 65,535 pixels
    };
    for (const CbmImage& cbm : broken) {
        ViewImage image;
        image.width = 3;  // left from an earlier use: must be cleared
        EXPECT_EQ(expand_cbm(cbm, image), Reason::invalid_record);
        EXPECT_EQ(image.width, 0);
        EXPECT_TRUE(image.pixels.empty() && all_zero(image.palette));
    }
}

// Runs of every length from 1 to 255, in random order over 20 indices, laid
// out as the runs say, one pixel at a time; the pictures run past the block
// the runs are laid out in several times.
TEST(ExpandCbm, LaysOutRunsOfAnyLength)
{
    std::mt19937 random(2024);
    for (int picture = 0; picture < 20; ++picture) {
        Bytes runs;
        Bytes expected;
        while (expected.size() < 60000) {
            const auto index = static_cast<std::uint8_t>(random() % 20);
            const auto length = static_cast<std::uint8_t>(1 + random() % 255);
            runs.push_back(index);
            runs.push_back(length);
            expected.insert(expected.end(), length, index);
        }
        const auto width = static_cast<std::uint16_t>(expected.size());
        const CbmImage cbm = record(width, 1, 20, runs);
        ViewImage image;
        ASSERT_EQ(expand_cbm(cbm, image), Reason::ok);
        EXPECT_EQ(image.pixels, expected) << "picture " << picture;
    }
}

struct SwatchCase {
    std::uint8_t entries;
    std::uint16_t width, height;
};

void PrintTo(const SwatchCase& c, std::ostream* out) { *out << int{c.entries} << " entries"; }

class Swatch : public testing::TestWithParam<SwatchCase> {};

// Palette-only files show their entries as 8 x 8 squares, 16 to a row; a
// palette of fewer than 16 is one row just as wide. Every pixel against the
// rule: the square at column x / 8 of row y / 8 shows entry 16 (y / 8) +
// x / 8, or the last entry behind the last one.
TEST_P(Swatch, ShowsEachEntryInItsSquareAndTheLastOneBehindIt)
{
    const SwatchCase& c = GetParam();
    const CbmImage cbm = record(0, 0, c.entries, {});
    ASSERT_TRUE(is_palette_only(cbm));
    ViewImage image;
    ASSERT_EQ(make_swatch(cbm, image), Reason::ok);
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    ASSERT_EQ(image.pixels.size(), std::size_t{c.width} * c.height);
    EXPECT_EQ(image.palette, cbm.palette);
    EXPECT_EQ(image.colour_count, c.entries);
    for (std::size_t y = 0; y < image.height; ++y) {
        for (std::size_t x = 0; x < image.width; ++x) {
            const std::size_t square = y / 8 * 16 + x / 8;
            ASSERT_EQ(image.pixels[y * image.width + x], std::min<std::size_t>(square, c.entries - 1u))
                << "at " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, Swatch, testing::Values(
    SwatchCase{1, 8, 8},
    SwatchCase{2, 16, 8},
    SwatchCase{3, 24, 8},
    SwatchCase{15, 120, 8},
    SwatchCase{16, 128, 8},
    SwatchCase{17, 128, 16},
    SwatchCase{31, 128, 16},
    SwatchCase{32, 128, 16},
    SwatchCase{33, 128, 24},
    SwatchCase{100, 128, 56},
    SwatchCase{255, 128, 128}));

TEST(MakeSwatch, NeedsAPalette)
{
    ViewImage image;
    image.width = 3;  // left from an earlier use: must be cleared
    EXPECT_EQ(make_swatch(record(0, 0, 0, {}), image), Reason::invalid_record);
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.pixels.empty() && all_zero(image.palette));
}

}  // namespace
