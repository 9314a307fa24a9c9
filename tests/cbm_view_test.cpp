/*
 * Checks how a decoded CBM record becomes a picture: expand_cbm lays stored runs out as pixels,
 * and make_swatch draws the palette of a record that has no picture. Most records are built by
 * record() rather than decoded, which lets the tests pass in contradictions that the reader would
 * refuse. Expansion is tried on every vector path the processor has, since each must give the same
 * pixels and the same refusals. The expected pixels are worked out here independently, by hand or
 * one run or square at a time.
 */
#include <gtest/gtest.h>

#include <random>

#include "bmp2cbm/cbm/cbm_decode.h"
#include "bmp2cbm/cbm/cbm_view.h"
#include "cbm_cases.h"

using namespace bmp2cbm;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Makes a record without checking that its numbers agree; the refusal tests depend on that. The
// palette block has its full size, with components kept to 0 to 63 by the modulo and zeros behind
// the last entry.
CbmImage record(std::uint16_t width, std::uint16_t height, std::uint8_t colour_count, Bytes data)
{
    CbmImage cbm;
    cbm.width = width;
    cbm.height = height;
    cbm.colour_count = colour_count;
    cbm.palette.resize(palette_block_size);
    for (std::size_t i = 0; i < std::size_t{colour_count} * 3; ++i) {
        cbm.palette[i] = static_cast<std::uint8_t>(i % 64);
    }
    // The length must be taken before the move below, which leaves data without its contents.
    cbm.data_length = static_cast<std::uint32_t>(data.size());
    cbm.data = std::move(data);
    return cbm;
}

TEST(ExpandCbm, LaysTheRunsOutRowByRowAcrossRowEnds)
{
    CbmImage cbm;
    ASSERT_EQ(decode_cbm(valid_cbm(), cbm), CBM_READ_OK);
    IndexedImage image;
    ASSERT_EQ(expand_cbm(cbm, image), CBM_VIEW_OK);
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 3);
    // The runs are 4 of index 0, 7 of 1, 3 of 2 and 1 of 0. The run of 7 starts at the end of the
    // first row, fills the second and ends in the third.
    EXPECT_EQ(image.pixels, (Bytes{0, 0, 0, 0, 1,
                                   1, 1, 1, 1, 1,
                                   1, 2, 2, 2, 0}));
    EXPECT_EQ(image.palette, cbm.palette);
    EXPECT_FALSE(is_palette_only(cbm));
}

TEST(ExpandCbm, AnEmptyPictureKeepsItsSize)
{
    const CbmImage cbm = record(6, 0, 0, {});
    IndexedImage image;
    ASSERT_EQ(expand_cbm(cbm, image), CBM_VIEW_OK);
    EXPECT_EQ(image.width, 6);
    EXPECT_EQ(image.height, 0);
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_EQ(image.palette.size(), palette_block_size);
    // A height of 0 alone does not make a record palette only: the width of 6 still describes an
    // empty picture.
    EXPECT_FALSE(is_palette_only(cbm));
}

// The first two records start from a sound one, two pixels in one run, and break one block:
// data_length says 4 with 2 bytes present, or the palette has 2 bytes where one entry needs 3.
TEST(ExpandCbm, RefusesRecordsThatDoNotMatchTheirNumbers)
{
    CbmImage short_data = record(2, 1, 1, {0, 2});
    short_data.data_length = 4;
    CbmImage short_palette = record(2, 1, 1, {0, 2});
    short_palette.palette.resize(2);
    const std::vector<CbmImage> broken{
        short_data,
        short_palette,
        record(2, 1, 1, {0, 3}),             // runs cover more than the pixels
        record(2, 1, 1, {0, 1}),             // and less
        record(2, 1, 1, {1, 2}),             // an index beyond the palette
        record(256, 256, 1, {0, 255}),       // over 65,535 pixels
    };
    for (const VectorPath path : available_vector_paths()) {
        for (const CbmImage& cbm : broken) {
            IndexedImage image;
            // A leftover value, so that the check for 0 below proves a refusal clears the picture.
            image.width = 3;
            EXPECT_EQ(expand_cbm_using(path, cbm, image), CBM_VIEW_INVALID_RECORD) << vector_path_name(path);
            EXPECT_EQ(image.width, 0);
            EXPECT_TRUE(image.pixels.empty() && image.palette.empty());
        }
    }
}

// Runs of every length from 1 to 255, in random order over 20 indices, laid
// out on every path as the runs say, one pixel at a time; the pictures run
// past the block the runs are laid out in several times.
TEST(ExpandCbm, LaysOutRunsOfAnyLengthOnEveryPath)
{
    // A fixed seed gives the same pictures in each run, so a failure can be repeated.
    std::mt19937 random(2024);
    for (int picture = 0; picture < 20; ++picture) {
        Bytes runs;
        Bytes expected;
        // The last run starts below 60,000 pixels and adds at most 255, so the total stays under
        // 65,535 and fits the 16-bit width.
        while (expected.size() < 60000) {
            const auto index = static_cast<std::uint8_t>(random() % 20);
            const auto length = static_cast<std::uint8_t>(1 + random() % 255);
            runs.push_back(index);
            runs.push_back(length);
            expected.insert(expected.end(), length, index);
        }
        const auto width = static_cast<std::uint16_t>(expected.size());
        const CbmImage cbm = record(width, 1, 20, runs);
        for (const VectorPath path : available_vector_paths()) {
            IndexedImage image;
            ASSERT_EQ(expand_cbm_using(path, cbm, image), CBM_VIEW_OK) << vector_path_name(path);
            EXPECT_EQ(image.pixels, expected) << vector_path_name(path) << ", picture " << picture;
        }
    }
}

// Palette-only files show their entries as 8 x 8 squares, 16 to a row.
TEST(Swatch, OfFewerThan16EntriesIsOneRowJustAsWide)
{
    const CbmImage cbm = record(0, 0, 3, {});
    ASSERT_TRUE(is_palette_only(cbm));
    IndexedImage image;
    ASSERT_EQ(make_swatch(cbm, image), CBM_VIEW_OK);
    EXPECT_EQ(image.width, 24);
    EXPECT_EQ(image.height, 8);
    Bytes row(8, 0);
    row.insert(row.end(), 8, 1);
    row.insert(row.end(), 8, 2);
    for (std::size_t y = 0; y < 8; ++y) {
        EXPECT_EQ(Bytes(image.pixels.begin() + 24 * y, image.pixels.begin() + 24 * (y + 1)), row);
    }
    EXPECT_EQ(image.palette, cbm.palette);
}

struct SwatchCase {
    std::uint8_t entries;
    std::uint16_t width, height;
    std::uint8_t last_cell;  // the index of the bottom right square
};

class SwatchSize : public testing::TestWithParam<SwatchCase> {};

// Looks at the corners only. With 17 entries the picture is 128 x 16: the bottom left square shows
// (16 / 8 - 1) * 16 = 16, the last entry, and the 15 squares to its right repeat it. Each case
// needs at least 2 entries, because the pixel at (8, 0) belongs to the second square.
TEST_P(SwatchSize, FillsTheCellsBehindTheLastEntryWithIt)
{
    const SwatchCase& c = GetParam();
    IndexedImage image;
    ASSERT_EQ(make_swatch(record(0, 0, c.entries, {}), image), CBM_VIEW_OK);
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    auto at = [&](std::size_t x, std::size_t y) { return image.pixels[y * image.width + x]; };
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(7, 7), 0);
    EXPECT_EQ(at(8, 0), 1);
    EXPECT_EQ(at(c.width - 1, 0), std::min<int>(15, c.entries - 1));
    EXPECT_EQ(at(0, c.height - 1), (c.height / 8 - 1) * 16);
    EXPECT_EQ(at(c.width - 1, c.height - 1), c.last_cell);
}

// Every pixel against the rule: the square at column x / 8 of row y / 8
// shows entry 16 (y / 8) + x / 8, or the last entry behind the last one.
TEST(Swatch, ShowsEachEntryInItsSquareAndTheLastOneBehindIt)
{
    for (const std::uint8_t entries : {1, 2, 15, 16, 17, 31, 32, 100, 255}) {
        IndexedImage image;
        ASSERT_EQ(make_swatch(record(0, 0, entries, {}), image), CBM_VIEW_OK);
        // Must hold before the loops, which index pixels by width and height and would otherwise
        // read past the end.
        ASSERT_EQ(image.pixels.size(), std::size_t{image.width} * image.height);
        for (std::size_t y = 0; y < image.height; ++y) {
            for (std::size_t x = 0; x < image.width; ++x) {
                // The division by 8 must come first, as it drops the position inside the square.
                // For x = 127, y = 15 this gives 1 * 16 + 15 = 31, which with 17 entries is capped
                // to 16.
                const std::size_t square = y / 8 * 16 + x / 8;
                ASSERT_EQ(image.pixels[y * image.width + x], std::min<std::size_t>(square, entries - 1u))
                    << int{entries} << " entries, at " << x << ", " << y;
            }
        }
    }
}

// The counts lie around the row ends: 16 just fills a row, 17 and 33 each open a new one with a
// single entry, and 255 leaves one square of the 16 rows to fill.
INSTANTIATE_TEST_SUITE_P(Entries, SwatchSize, testing::Values(
    SwatchCase{2, 16, 8, 1},
    SwatchCase{16, 128, 8, 15},
    SwatchCase{17, 128, 16, 16},
    SwatchCase{33, 128, 24, 32},
    SwatchCase{255, 128, 128, 254}));

// Without entries there is no last one to fill squares with. Four entries need 12 bytes, so 11 is
// one short.
TEST(Swatch, NeedsAPalette)
{
    IndexedImage image;
    EXPECT_EQ(make_swatch(record(0, 0, 0, {}), image), CBM_VIEW_INVALID_RECORD);
    CbmImage short_palette = record(0, 0, 4, {});
    short_palette.palette.resize(11);
    EXPECT_EQ(make_swatch(short_palette, image), CBM_VIEW_INVALID_RECORD);
    EXPECT_TRUE(image.pixels.empty());
}

}  // namespace
