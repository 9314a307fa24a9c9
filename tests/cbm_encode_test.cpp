#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "bmp_builder.h"
#include "bmp2cbm/cbm/cbm_encode.h"

using namespace bmp2cbm;

namespace {

using Bytes = std::vector<std::uint8_t>;
using IndexTable = std::array<std::uint8_t, palette_entry_count>;

// Tests that compare the encoder with the run rule run on every vector path
// the processor has (available_vector_paths): the plain loops always, AVX2
// where the processor has it.

Bytes encode(const IndexedImage& image, std::uint32_t& encoded_length)
{
    CbmImage cbm;
    EXPECT_EQ(build_cbm(image, cbm, encoded_length), ENCODE_OK);
    return serialize_cbm(cbm);
}

TEST(Encoder, WritesTheDocumentedEighteenByteExample)
{
    IndexedImage image = indexed_image(4, 1, {7, 7, 7, 200});
    std::copy_n(Bytes{63, 0, 0}.begin(), 3, &image.palette[3 * 7]);
    std::copy_n(Bytes{30, 20, 10}.begin(), 3, &image.palette[3 * 200]);
    std::uint32_t length = 0;
    EXPECT_EQ(encode(image, length),
              (Bytes{0x63, 0x04, 0x00, 0x01, 0x00, 0x02, 0x04, 0x00, 0x3F, 0x00, 0x00, 0x1E, 0x14,
                     0x0A, 0x00, 0x03, 0x01, 0x01}));
    EXPECT_EQ(length, 4u);
}

struct RunCase {
    const char* name;
    std::uint16_t width, height;
    Bytes pixels;
    std::uint32_t encoded_length;
    Bytes runs;  // expected run data; empty when only the palette is stored
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class Runs : public testing::TestWithParam<RunCase> {};

TEST_P(Runs, AreSplitAt255AndStoredOnlyWhenNoLongerThanThePixels)
{
    const RunCase& c = GetParam();
    for (const VectorPath path : available_vector_paths()) {
        SCOPED_TRACE(vector_path_name(path));
        CbmImage cbm;
        std::uint32_t length = 0;
        ASSERT_EQ(build_cbm_using(path, indexed_image(c.width, c.height, c.pixels), cbm, length), ENCODE_OK);
        EXPECT_EQ(length, c.encoded_length);
        EXPECT_EQ(Bytes(cbm.data.begin(), cbm.data.end()), c.runs);
        EXPECT_EQ(cbm.data_length, c.runs.size());
        const bool stored = !c.runs.empty() || c.width * c.height == 0;
        EXPECT_EQ(cbm.width, stored ? c.width : 0);
        EXPECT_EQ(cbm.height, stored ? c.height : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Runs, testing::Values(
    RunCase{"OneColour20x20", 20, 20, Bytes(400, 9), 4, {0, 255, 0, 145}},
    RunCase{"Exactly255", 255, 1, Bytes(255, 1), 2, {0, 255}},
    RunCase{"Exactly256", 256, 1, Bytes(256, 1), 4, {0, 255, 0, 1}},
    RunCase{"Exactly510", 255, 2, Bytes(510, 4), 4, {0, 255, 0, 255}},
    RunCase{"RunsCrossRowEnds", 2, 2, {5, 5, 5, 6}, 4, {0, 3, 1, 1}},
    RunCase{"LengthEqualsPixels", 4, 1, {5, 5, 6, 6}, 4, {0, 2, 1, 2}},
    RunCase{"LongerThanPixels", 4, 1, {1, 2, 1, 2}, 8, {}},
    RunCase{"TwoPixelsTwoRuns", 2, 1, {5, 6}, 4, {}},
    RunCase{"EmptyWidth", 0, 7, {}, 0, {}},
    RunCase{"EmptyHeight", 5, 0, {}, 0, {}}),
    [](const auto& info) { return info.param.name; });

TEST(Encoder, KeepsOnlyUsedEntriesInAscendingOrderOfTheOldIndex)
{
    const IndexedImage image = indexed_image(6, 1, {9, 3, 3, 3, 9, 9});
    CbmImage cbm;
    std::uint32_t length = 0;
    ASSERT_EQ(build_cbm(image, cbm, length), ENCODE_OK);
    ASSERT_EQ(cbm.colour_count, 2);
    EXPECT_TRUE(std::equal(cbm.palette.begin(), cbm.palette.begin() + 3, &image.palette[3 * 3]));
    EXPECT_TRUE(std::equal(cbm.palette.begin() + 3, cbm.palette.begin() + 6, &image.palette[3 * 9]));
    EXPECT_EQ(cbm.data, (Bytes{1, 1, 0, 3, 1, 2}));
}

TEST(Encoder, PaletteOnlyFileHoldsHeaderAndPalette)
{
    const IndexedImage image = indexed_image(4, 1, {1, 2, 1, 2});
    std::uint32_t length = 0;
    const Bytes file = encode(image, length);
    Bytes expected{0x63, 0, 0, 0, 0, 2, 0, 0};
    expected.insert(expected.end(), &image.palette[3], &image.palette[9]);
    EXPECT_EQ(file, expected);
}

TEST(Encoder, EmptyPictureIsAnEightByteFileKeepingItsSize)
{
    std::uint32_t length = 0;
    EXPECT_EQ(encode(indexed_image(5, 0, {}), length), (Bytes{0x63, 5, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(length, 0u);
}

TEST(Encoder, LargestPictureWithNoisyPixelsStaysConsistent)
{
    // 65,535 pixels over 255 indices: L = 131,070 is over P, and over 16 bits.
    Bytes pixels(65535);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i % 255);
    }
    for (const VectorPath path : available_vector_paths()) {
        SCOPED_TRACE(vector_path_name(path));
        CbmImage cbm;
        std::uint32_t length = 0;
        ASSERT_EQ(build_cbm_using(path, indexed_image(65535, 1, pixels), cbm, length), ENCODE_OK);
        EXPECT_EQ(length, 131070u);
        EXPECT_EQ(cbm.colour_count, 255);
        EXPECT_EQ(serialize_cbm(cbm).size(), 8u + 3 * 255);
    }
}

TEST(Encoder, RefusesAPictureUsingAll256Indices)
{
    // Each index once (runs too long to store) and four times (runs stored):
    // the indices in use are found on both paths.
    for (const std::size_t repeat : {1, 4}) {
        Bytes pixels(256 * repeat);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<std::uint8_t>(i / repeat);
        }
        for (const VectorPath path : available_vector_paths()) {
            SCOPED_TRACE(vector_path_name(path));
            CbmImage cbm;
            std::uint32_t length = 0;
            EXPECT_EQ(build_cbm_using(path, indexed_image(static_cast<std::uint16_t>(pixels.size()), 1, pixels), cbm,
                                      length),
                      ENCODE_TOO_MANY_COLOURS);
            EXPECT_EQ(cbm.colour_count, 0);
            EXPECT_TRUE(cbm.palette.empty());
        }
    }
}

// The indices in use come from a scan of the pixels when only the palette
// is stored (pixels alternating 1 and 2) and from a scan of the runs when
// they are stored (stretches of 3 pixels). The pictures hold one other
// index, anywhere from the first pixel to the last, low and high (the
// scans look indices up by their top bits).
TEST(Encoder, FindsARareIndexAnywhereWhetherOrNotTheRunsAreStored)
{
    constexpr std::size_t pixel_count = 1000;
    for (const std::size_t stretch : {1, 3}) {
        for (const std::uint8_t rare : {0, 3, 7, 8, 15, 16, 31, 32, 127, 128, 129, 200, 255}) {
            for (const std::size_t at : {0, 1, 31, 32, 33, 63, 64, 500, 959, 960, 990, 998, 999}) {
                Bytes pixels(pixel_count);
                for (std::size_t i = 0; i < pixel_count; ++i) {
                    pixels[i] = static_cast<std::uint8_t>(1 + i / stretch % 2);
                }
                pixels[at] = rare;
                const std::set<std::uint8_t> in_use(pixels.begin(), pixels.end());
                const IndexedImage image = indexed_image(static_cast<std::uint16_t>(pixel_count), 1, pixels);
                for (const VectorPath path : available_vector_paths()) {
                    SCOPED_TRACE(testing::Message() << vector_path_name(path) << ", stretches of " << stretch
                                                    << ", index " << int{rare} << " at " << at);
                    CbmImage cbm;
                    std::uint32_t length = 0;
                    ASSERT_EQ(build_cbm_using(path, image, cbm, length), ENCODE_OK);
                    EXPECT_EQ(cbm.data.empty(), stretch == 1);
                    ASSERT_EQ(cbm.colour_count, in_use.size());
                    std::size_t entry = 0;
                    for (const std::uint8_t index : in_use) {
                        EXPECT_TRUE(std::equal(&cbm.palette[3 * entry], &cbm.palette[3 * entry + 3],
                                               &image.palette[3 * index]));
                        ++entry;
                    }
                }
            }
        }
    }
}

// The run rule taken literally, one pixel at a time: the runs as pairs of
// index and length, on the picture's own indices.
Bytes literal_runs(const Bytes& pixels)
{
    Bytes runs;
    for (std::size_t at = 0; at < pixels.size(); ++at) {
        if (at == 0 || pixels[at] != pixels[at - 1] || runs.back() == 255) {
            runs.push_back(pixels[at]);
            runs.push_back(0);
        }
        ++runs.back();
    }
    return runs;
}

struct Stretch {
    std::uint8_t index;
    std::size_t length;
};

Bytes pixels_of(const std::vector<Stretch>& stretches)
{
    Bytes pixels;
    for (const Stretch& stretch : stretches) {
        pixels.insert(pixels.end(), stretch.length, stretch.index);
    }
    return pixels;
}

// Encodes pixels as a picture one row high on every path and checks the
// encoded length, the colour count and, when stored, every run against
// literal_runs.
void expect_literal_runs(const Bytes& pixels)
{
    const Bytes runs = literal_runs(pixels);
    const std::set<std::uint8_t> in_use(pixels.begin(), pixels.end());
    IndexTable new_index{};
    std::uint8_t next = 0;
    for (const std::uint8_t index : in_use) {
        new_index[index] = next++;
    }
    Bytes renumbered = runs;
    for (std::size_t at = 0; at < renumbered.size(); at += 2) {
        renumbered[at] = new_index[renumbered[at]];
    }

    for (const VectorPath path : available_vector_paths()) {
        SCOPED_TRACE(vector_path_name(path));
        CbmImage cbm;
        std::uint32_t length = 0;
        ASSERT_EQ(build_cbm_using(path, indexed_image(static_cast<std::uint16_t>(pixels.size()), 1, pixels), cbm,
                                  length),
                  ENCODE_OK);
        EXPECT_EQ(length, runs.size());
        EXPECT_EQ(cbm.colour_count, in_use.size());
        EXPECT_EQ(cbm.data, runs.size() <= pixels.size() ? renumbered : Bytes{});
    }
}

// Runs longer than 255 are split wherever the stretch of equal pixels lies;
// the encoder reads the pixels 32 at a time, so the cases put the edges of
// the stretch on, next to and between the edges of those blocks, and make
// the stretch cover none, one or several whole blocks.
TEST(Encoder, SplitsLongStretchesWhereverTheyLie)
{
    for (std::size_t lead = 0; lead <= 260; ++lead) {
        for (const std::size_t length : {1, 31, 32, 33, 63, 64, 65, 127, 128, 129, 255, 256, 257, 383, 384, 510, 511, 766}) {
            Bytes pixels(lead);
            for (std::size_t i = 0; i < lead; ++i) {
                pixels[i] = static_cast<std::uint8_t>(i % 2);
            }
            pixels.insert(pixels.end(), length, 7);
            pixels.push_back(1);
            SCOPED_TRACE(testing::Message() << "lead " << lead << ", length " << length);
            expect_literal_runs(pixels);
            pixels.pop_back();  // the stretch ends the picture
            expect_literal_runs(pixels);
        }
    }
}

TEST(Encoder, CountsNeighbouringLongStretchesApart)
{
    expect_literal_runs(pixels_of({{3, 300}, {4, 300}}));
    expect_literal_runs(pixels_of({{3, 300}, {4, 1}, {3, 300}}));
    expect_literal_runs(pixels_of({{3, 128}, {4, 128}, {3, 128}, {4, 128}}));
    expect_literal_runs(pixels_of({{5, 65535}}));
    expect_literal_runs(pixels_of({{5, 1}, {6, 65534}}));
}

// Pictures of random stretches of five indices, in three kinds: single
// pixels (runs too long to store); stretches of up to 700 (runs stored, long
// ones split); single pixels with now and then a long stretch (either).
TEST(Encoder, MatchesTheLiteralRunRuleOnRandomStretches)
{
    std::mt19937 random(12345);
    for (int picture_number = 0; picture_number < 300; ++picture_number) {
        const int kind = picture_number % 3;
        std::vector<Stretch> stretches;
        std::size_t total = 0;
        while (total < 5000) {
            const bool long_stretch = kind == 1 || (kind == 2 && random() % 500 == 0);
            const Stretch stretch{static_cast<std::uint8_t>(random() % 5),
                                  long_stretch ? 1 + random() % 700 : 1};
            stretches.push_back(stretch);
            total += stretch.length;
        }
        SCOPED_TRACE(testing::Message() << "picture " << picture_number);
        expect_literal_runs(pixels_of(stretches));
    }
}

TEST(Encoder, RefusesARecordWhoseBlocksDoNotMatchItsSize)
{
    CbmImage cbm;
    std::uint32_t length = 0;
    EXPECT_EQ(build_cbm(indexed_image(3, 3, Bytes(8)), cbm, length), ENCODE_INVALID_IMAGE);
    IndexedImage no_palette = indexed_image(1, 1, {0});
    no_palette.palette.clear();
    EXPECT_EQ(build_cbm(no_palette, cbm, length), ENCODE_INVALID_IMAGE);
}

TEST(Encoder, FreeingEmptiesRecordsAndIsSafeOnEmptyOnes)
{
    CbmImage cbm;
    free_cbm_image(cbm);
    std::uint32_t length = 0;
    ASSERT_EQ(build_cbm(indexed_image(2, 1, {1, 1}), cbm, length), ENCODE_OK);
    free_cbm_image(cbm);
    EXPECT_TRUE(cbm.palette.empty() && cbm.data.empty());
    EXPECT_EQ(cbm.width + cbm.height + cbm.colour_count + cbm.data_length, 0u);
}

}  // namespace
