#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/cbm/cbm_format.h"
#include "support/bmp_builder.h"
#include "support/bytes.h"
#include "support/code_paths.h"
#include "support/print_reason.h"

using namespace bmp2cbm;

namespace {

using IndexTable = std::array<std::uint8_t, palette_entry_count>;

// Tests that compare the encoder with the run rule run on every code path
// the processor has (available_code_paths): the plain one always, AVX2
// where the processor has it.

IndexedImage one_row(const Bytes& pixels)
{
    return indexed_image(static_cast<std::uint16_t>(pixels.size()), 1, pixels);
}

Bytes serialized(const CbmImage& cbm)
{
    Bytes bytes;
    EXPECT_EQ(encode_cbm_file(cbm, bytes), Reason::ok);
    return bytes;
}

struct FileCase {
    const char* name;
    IndexedImage image;
    Bytes file;
    std::uint32_t encoded_length;
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

// 4 x 1, runs (7, 3) and (200, 1) on the palette entries 7 and 200.
FileCase eighteen_byte_example()
{
    IndexedImage image = indexed_image(4, 1, {7, 7, 7, 200});
    std::copy_n(Bytes{63, 0, 0}.begin(), 3, &image.palette[3 * 7]);
    std::copy_n(Bytes{30, 20, 10}.begin(), 3, &image.palette[3 * 200]);
    return {"EighteenByteExample", image,
            {0x63, 0x04, 0x00, 0x01, 0x00, 0x02, 0x04, 0x00, 0x3F, 0x00, 0x00, 0x1E, 0x14, 0x0A, 0x00, 0x03, 0x01, 0x01},
            4};
}

// Four runs over four pixels take 8 bytes: only the header (width and height
// 0, L = 0) and the palette are stored.
FileCase palette_only()
{
    const IndexedImage image = indexed_image(4, 1, {1, 2, 1, 2});
    Bytes file{0x63, 0, 0, 0, 0, 2, 0, 0};
    file.insert(file.end(), &image.palette[3], &image.palette[9]);
    return {"PaletteOnly", image, file, 8};
}

class EncodedFile : public testing::TestWithParam<FileCase> {};

TEST_P(EncodedFile, HoldsTheHeaderPaletteAndRuns)
{
    const FileCase& c = GetParam();
    CbmImage cbm;
    std::uint32_t length = 99;
    ASSERT_EQ(encode_cbm(c.image, cbm, length), Reason::ok);
    EXPECT_EQ(length, c.encoded_length);
    EXPECT_EQ(serialized(cbm), c.file);
    // The two parts save_cbm writes, one after the other, are the same file.
    Bytes head;
    ASSERT_EQ(serialize_cbm_head(cbm, head), Reason::ok);
    const std::span<const std::uint8_t> runs = cbm_run_data(cbm);
    head.insert(head.end(), runs.begin(), runs.end());
    EXPECT_EQ(head, c.file);
}

INSTANTIATE_TEST_SUITE_P(Cases, EncodedFile, testing::Values(
    eighteen_byte_example(),
    palette_only(),
    FileCase{"EmptyPictureKeepsItsSize", indexed_image(5, 0, {}), {0x63, 5, 0, 0, 0, 0, 0, 0}, 0}),
    [](const auto& info) { return info.param.name; });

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
    for (const CodePath path : available_code_paths()) {
        SCOPED_TRACE(code_path_name(path));
        CbmImage cbm;
        std::uint32_t length = 0;
        ASSERT_EQ(encode_cbm(indexed_image(c.width, c.height, c.pixels), cbm, length, path), Reason::ok);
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
    ASSERT_EQ(encode_cbm(image, cbm, length), Reason::ok);
    ASSERT_EQ(cbm.colour_count, 2);
    EXPECT_TRUE(std::equal(cbm.palette.begin(), cbm.palette.begin() + 3, &image.palette[3 * 3]));
    EXPECT_TRUE(std::equal(cbm.palette.begin() + 3, cbm.palette.begin() + 6, &image.palette[3 * 9]));
    EXPECT_EQ(cbm.data, (Bytes{1, 1, 0, 3, 1, 2}));
}

// Encodes pixels as a picture one row high on every path and checks it
// against the run rule: a picture that uses all 256 indices is refused with
// an empty record; any other gets the indices in use as its palette, in
// ascending order, and the encoded length of literal_runs, which are stored,
// renumbered onto that palette, when they take no more bytes than the
// pixels.
void expect_run_rule(const Bytes& pixels)
{
    const IndexedImage image = one_row(pixels);
    const Bytes runs = literal_runs(pixels);
    const std::set<std::uint8_t> in_use(pixels.begin(), pixels.end());
    IndexTable new_index{};
    Bytes palette;
    for (const std::uint8_t index : in_use) {
        new_index[index] = static_cast<std::uint8_t>(palette.size() / 3);
        palette.insert(palette.end(), &image.palette[3 * index], &image.palette[3 * index + 3]);
    }
    Bytes renumbered = runs;
    for (std::size_t at = 0; at < renumbered.size(); at += 2) {
        renumbered[at] = new_index[renumbered[at]];
    }
    const bool stored = runs.size() <= pixels.size();

    for (const CodePath path : available_code_paths()) {
        SCOPED_TRACE(code_path_name(path));
        CbmImage cbm;
        std::uint32_t length = 99;
        if (in_use.size() == palette_entry_count) {
            EXPECT_EQ(encode_cbm(image, cbm, length, path), Reason::all_256_colours);
            EXPECT_EQ(length, 0u);
            EXPECT_EQ(cbm.colour_count, 0);
            EXPECT_TRUE(all_zero(cbm.palette) && cbm.data.empty());
            continue;
        }
        ASSERT_EQ(encode_cbm(image, cbm, length, path), Reason::ok);
        EXPECT_EQ(length, runs.size());
        ASSERT_EQ(cbm.colour_count, in_use.size());
        EXPECT_TRUE(std::equal(palette.begin(), palette.end(), cbm.palette.begin()));
        EXPECT_EQ(cbm.data, stored ? renumbered : Bytes{});
        EXPECT_EQ(cbm.data_length, stored ? runs.size() : 0u);
        EXPECT_EQ(cbm.width, stored ? image.width : 0);
        EXPECT_EQ(cbm.height, stored ? 1 : 0);
        EXPECT_EQ(serialized(cbm).size(), cbm_header_size + palette.size() + cbm.data.size());
    }
}

// ---------------------------------------------------------------------------
// The 256-entry rule: a picture that uses all 256 entries has those of equal
// colours merged into the one of the smallest index, its pixels renumbered
// onto the merged palette and its runs found afresh; it is refused only
// when its 256 colours are all distinct. A picture that uses fewer entries
// keeps every one, whatever their colours.

struct MergeCase {
    const char* name;
    IndexedImage image;
    Reason reason;
    Bytes palette;  // the colour_count entries expected
    Bytes runs;     // the run data expected; empty when only the palette is stored
    std::uint32_t encoded_length;
};

void PrintTo(const MergeCase& c, std::ostream* out) { *out << c.name; }

// A picture whose palette entry i is colour_of(i).
template <typename ColourOf>
IndexedImage coloured(std::uint16_t width, std::uint16_t height, Bytes pixels, ColourOf colour_of)
{
    IndexedImage image = indexed_image(width, height, std::move(pixels));
    for (std::size_t i = 0; i < palette_entry_count; ++i) {
        const Bytes colour = colour_of(i);
        std::copy(colour.begin(), colour.end(), &image.palette[3 * i]);
    }
    return image;
}

Bytes grey(std::size_t level)
{
    const auto v = static_cast<std::uint8_t>(level);
    return {v, v, v};
}

// Entry i of indexed_image: all 256 differ.
Bytes distinct(std::size_t i)
{
    return {static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>(i / 4 % 64),
            static_cast<std::uint8_t>(63 - i % 64)};
}

// Each index from first to last (inclusive) repeat times, in order.
Bytes each_index(std::size_t first, std::size_t last, std::size_t repeat)
{
    Bytes pixels;
    for (std::size_t i = first; i <= last; ++i) {
        pixels.insert(pixels.end(), repeat, static_cast<std::uint8_t>(i));
    }
    return pixels;
}

// Runs of length for each index from first to last (inclusive).
Bytes runs_of_each(std::size_t first, std::size_t last, std::uint8_t length)
{
    Bytes runs;
    for (std::size_t i = first; i <= last; ++i) {
        runs.insert(runs.end(), {static_cast<std::uint8_t>(i), length});
    }
    return runs;
}

Bytes palette_of(std::size_t first, std::size_t last, Bytes (*colour_of)(std::size_t))
{
    Bytes palette;
    for (std::size_t i = first; i <= last; ++i) {
        const Bytes colour = colour_of(i);
        palette.insert(palette.end(), colour.begin(), colour.end());
    }
    return palette;
}

std::vector<MergeCase> merge_cases()
{
    std::vector<MergeCase> cases;
    // A 256-entry grey ramp reduces to 64 greys: entries 4k to 4k + 3 become
    // entry k, and their four pixels of one run each join into one.
    cases.push_back({"GreyRampReducesTo64Entries",
                     coloured(16, 16, each_index(0, 255, 1), [](std::size_t i) { return grey(i / 4); }),
                     Reason::ok, palette_of(0, 63, grey), runs_of_each(0, 63, 4), 128});
    cases.push_back({"AllColoursDistinctIsRefused", coloured(16, 16, each_index(0, 255, 1), distinct),
                     Reason::all_256_colours, {}, {}, 0});
    // The last entry repeats the first: its pixels take index 0.
    cases.push_back({"LastEntryRepeatsTheFirst",
                     coloured(32, 32, each_index(0, 255, 4),
                              [](std::size_t i) { return distinct(i == 255 ? 0 : i); }),
                     Reason::ok, palette_of(0, 254, distinct), joined({runs_of_each(0, 254, 4), {0, 4}}), 512});
    // Entries 200 and 5 are equal and 200's pixels come first: the merged
    // entry stays at 5's place, and the entries behind 200 move up by one.
    {
        Bytes pixels = joined({Bytes(8, 200), Bytes(4, 5), each_index(0, 255, 4)});
        pixels.resize(32 * 33, 255);
        Bytes runs = joined({{5, 12}, runs_of_each(0, 199, 4), {5, 4}, runs_of_each(200, 254, 4)});
        runs.back() = 4 + 32 * 33 - 12 - 1024;
        Bytes palette = palette_of(0, 199, distinct);
        const Bytes behind = palette_of(201, 255, distinct);
        palette.insert(palette.end(), behind.begin(), behind.end());
        cases.push_back({"TheSmallestIndexKeepsTheMergedPlace",
                         coloured(32, 33, pixels, [](std::size_t i) { return distinct(i == 200 ? 5 : i); }),
                         Reason::ok, palette, runs, 2 * 257});
    }
    // Entries 0 and 1 are equal: 300 pixels alternating between them become
    // one stretch, split at 255.
    {
        Bytes pixels;
        for (std::size_t i = 0; i < 300; ++i) {
            pixels.push_back(static_cast<std::uint8_t>(i % 2));
        }
        const Bytes rest = each_index(2, 255, 1);
        pixels.insert(pixels.end(), rest.begin(), rest.end());
        cases.push_back({"MergedNeighboursJoinIntoRunsOfAtMost255",
                         coloured(277, 2, pixels, [](std::size_t i) { return distinct(i == 1 ? 0 : i); }),
                         Reason::ok, palette_of(0, 254, [](std::size_t i) { return distinct(i == 0 ? 0 : i + 1); }),
                         joined({{0, 255, 0, 45}, runs_of_each(1, 254, 1)}), 512});
    }
    // The ramp in an order where no two neighbours merge: 256 runs take more
    // bytes than the pixels, so the merged palette is stored alone.
    {
        Bytes pixels(256);
        for (std::size_t j = 0; j < pixels.size(); ++j) {
            pixels[j] = static_cast<std::uint8_t>(j * 4 % 256 + j / 64);
        }
        cases.push_back({"MergedPaletteStoredAlone",
                         coloured(16, 16, pixels, [](std::size_t i) { return grey(i / 4); }), Reason::ok,
                         palette_of(0, 63, grey), {}, 512});
    }
    // Fewer than 256 entries in use: equal colours stay apart.
    cases.push_back({"TwoUsedEntriesOfOneColourStayTwo",
                     coloured(6, 1, {3, 3, 3, 9, 9, 9}, [](std::size_t) { return grey(10); }), Reason::ok,
                     joined({grey(10), grey(10)}), {0, 3, 1, 3}, 4});
    cases.push_back({"255UsedEntriesOfOneColourStay255",
                     coloured(5, 51, each_index(0, 254, 1), [](std::size_t) { return grey(0); }), Reason::ok,
                     palette_of(0, 254, [](std::size_t) { return grey(0); }), {}, 510});
    return cases;
}

class AllEntriesInUse : public testing::TestWithParam<MergeCase> {};

TEST_P(AllEntriesInUse, MergeEqualColoursOnlyWhenEveryEntryIsUsed)
{
    const MergeCase& c = GetParam();
    ASSERT_EQ(c.image.pixels.size(), std::size_t{c.image.width} * c.image.height);
    for (const CodePath path : available_code_paths()) {
        SCOPED_TRACE(code_path_name(path));
        CbmImage cbm;
        std::uint32_t length = 99;
        ASSERT_EQ(encode_cbm(c.image, cbm, length, path), c.reason);
        EXPECT_EQ(length, c.encoded_length);
        ASSERT_EQ(std::size_t{cbm.colour_count} * 3, c.palette.size());
        EXPECT_TRUE(std::equal(c.palette.begin(), c.palette.end(), cbm.palette.begin()));
        EXPECT_EQ(cbm.data, c.runs);
        EXPECT_EQ(cbm.data_length, c.runs.size());
        EXPECT_EQ(cbm.width, c.runs.empty() ? 0 : c.image.width);
        EXPECT_EQ(cbm.height, c.runs.empty() ? 0 : c.image.height);
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, AllEntriesInUse, testing::ValuesIn(merge_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs longer than 255 are split wherever the stretch of equal pixels lies;
// the AVX2 path compares the pixels 32 at a time, in words of 64 and blocks
// of 128, so the cases put the edges of the stretch on, next to and between
// the edges of those steps, and make the stretch cover none, one or several
// whole ones.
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
            expect_run_rule(pixels);
            pixels.pop_back();  // the stretch ends the picture
            expect_run_rule(pixels);
        }
    }
}

// Neighbouring long stretches, a rare index anywhere (the scans of the
// indices in use look them up by their top bits), the largest picture,
// random stretches, all 256 indices, and the rest of the blocks that stress
// the vector code.
TEST(Encoder, FollowsTheRunRuleOnEveryStressBlock)
{
    for (const PixelBlock& block : code_path_pixel_blocks()) {
        SCOPED_TRACE(block.name);
        expect_run_rule(block.pixels);
    }
}

struct InvalidCase {
    const char* name;
    IndexedImage image;
};

void PrintTo(const InvalidCase& c, std::ostream* out) { *out << c.name; }

class InvalidImage : public testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidImage, IsRefusedAndLeavesTheRecordEmpty)
{
    CbmImage cbm;
    cbm.colour_count = 4;  // left from an earlier use: must be cleared
    std::uint32_t length = 99;
    EXPECT_EQ(encode_cbm(GetParam().image, cbm, length), Reason::invalid_image);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(cbm.width + cbm.height + cbm.colour_count + cbm.data_length, 0u);
    EXPECT_TRUE(all_zero(cbm.palette) && cbm.data.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, InvalidImage, testing::Values(
    InvalidCase{"PixelMissing", indexed_image(3, 3, Bytes(8))},
    InvalidCase{"PixelToSpare", indexed_image(3, 3, Bytes(10))},
    InvalidCase{"Over65535Pixels", indexed_image(256, 256, Bytes(65536))}),
    [](const auto& info) { return info.param.name; });

TEST(Encoder, FreeingEmptiesRecordsAndIsSafeOnEmptyOnes)
{
    CbmImage cbm;
    free_cbm_image(cbm);
    std::uint32_t length = 0;
    ASSERT_EQ(encode_cbm(indexed_image(2, 1, {1, 1}), cbm, length), Reason::ok);
    ASSERT_FALSE(all_zero(cbm.palette));
    free_cbm_image(cbm);
    EXPECT_TRUE(all_zero(cbm.palette) && cbm.data.empty());
    EXPECT_EQ(cbm.width + cbm.height + cbm.colour_count + cbm.data_length, 0u);
}

}  // namespace
