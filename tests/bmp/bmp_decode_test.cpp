/*
 * Drives the BMP decoder with files built in memory and compares what comes back with the plan
 * they were built from. A BmpPlan is filled in or adjusted, make_bmp turns it into bytes, and
 * decode_bmp gives a Reason and an IndexedImage whose pixels run top row first and whose palette
 * has 6-bit channels. Accepted pictures are checked pixel by pixel and entry by entry, refused
 * ones by their exact Reason and by the image being left empty. Damaged files mostly come from
 * patching a field of a good one or cutting its end. The last tests go through load_bmp on real
 * files in a scratch directory and hold it to the same results as the decoder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/bmp2cbm.hpp"
#include "bmp2cbm/loader/loader.h"
#include "support/bmp_builder.h"
#include "support/bytes.h"
#include "support/prefixes.h"
#include "support/print_reason.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

// Carries both results of one decode, so a test can check the reason first and then look at the
// picture, or use either straight from the call.
struct Decoded {
    Reason reason;
    IndexedImage image;
};

Decoded decode(const Bytes& file, std::uint8_t index_offset = 0)
{
    Decoded decoded{Reason::ok, {}};
    // The image is new for each call, so nothing from an earlier decode can make a check pass.
    // Refusals calls decode_bmp itself because it needs an image that is already filled.
    decoded.reason = decode_bmp(file, decoded.image, index_offset);
    return decoded;
}

// Offsets of file fields.
constexpr std::size_t pixel_offset_field = 10;
// Field offsets inside the info header are added to this. With the 40-byte header the headers end
// at 14 + 40 = 54, where the colour table starts.
constexpr std::size_t info_header_start = 14;

// The 6-bit palette entry i of a decoded picture.
Bytes palette_entry(const IndexedImage& image, std::size_t i)
{
    // The palette is one flat run of channel bytes, three to an entry, so entry 255 is bytes 765
    // to 767. i must be below palette_entry_count, or the range runs past the array.
    return Bytes(image.palette.begin() + 3 * i, image.palette.begin() + 3 * i + 3);
}

// Uses the library's own to_6_bits, so comparisons with it show that the right entry is in the
// right place, not that the conversion is right. The literal values in
// ConvertsEveryColourTableEntryToSixBits pin the conversion.
Bytes six_bit(const Rgb& colour)
{
    return {to_6_bits(colour.red), to_6_bits(colour.green), to_6_bits(colour.blue)};
}

// Every pixel index of a width x height picture: (x + 3y) mod count.
Bytes index_pattern(std::size_t width, std::size_t height, std::size_t count)
{
    Bytes pixels(width * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The 3y term shifts neighbouring rows against each other, so swapped or skewed rows show
        // up; only with a count of 1 or 3 do the rows come out equal. With width 5 and count 16,
        // pixel 7 is x 2, y 1 and gets 2 + 3 = 5. count must not be 0.
        pixels[i] = static_cast<std::uint8_t>((i % width + 3 * (i / width)) % count);
    }
    return pixels;
}

// Makes a picture with a full table of 2^bits colours and indices that stay inside it. A negative
// height asks for top-down rows; the pixels are listed top row first either way, so a test can
// compare them directly with the decoded ones. Tests that shorten the table afterwards must also
// replace or check the pixels, since these were made for the full one.
BmpPlan palettized(std::int32_t width, std::int32_t height, std::uint16_t bits)
{
    BmpPlan plan;
    plan.width = width;
    plan.height = height;
    plan.bits_per_pixel = bits;
    plan.colours = distinct_colours(std::size_t{1} << bits);
    plan.pixels = index_pattern(static_cast<std::size_t>(width), static_cast<std::size_t>(std::abs(height)),
                                plan.colours.size());
    return plan;
}

// An RLE picture of 4 x 3 pixels with 16 colours; stream is stored as is.
BmpPlan rle_bmp(std::uint32_t compression, Bytes stream)
{
    BmpPlan plan;
    plan.width = 4;
    plan.height = 3;
    // The depth follows from the compression: 1 goes with 8 bits, anything else here with 4. At 8
    // bits the 16-colour table leaves index values 16 to 255 that a stream can name but the table
    // does not hold.
    plan.bits_per_pixel = compression == 1 ? 8 : 4;
    plan.compression = compression;
    plan.colours = distinct_colours(16);
    plan.colour_count = 16;
    plan.pixel_data = std::move(stream);
    return plan;
}

// ---------------------------------------------------------------------------
// The standard layout: 40-byte header, 256 colours, rows at offset 1078.

class StandardRowPadding : public testing::TestWithParam<int> {};

// Works on the last stored row, the only one whose padding may be missing. The file is first cut
// to its last pixel byte and must still load, then loses that byte too and must count as
// truncated.
TEST_P(StandardRowPadding, SkipsThePaddingAndNeedsNoneBehindTheLastRow)
{
    const int width = GetParam();
    const BmpPlan plan = standard_bmp(width, 3, index_pattern(static_cast<std::size_t>(width), 3, 256));
    Bytes file = make_bmp(plan);
    // Bytes that bring a row to a multiple of 4. Width 5 gives (4 - 1) % 4 = 3; the outer % 4
    // turns the 4 that width 4 would give into 0.
    const std::size_t padding = (4 - static_cast<std::size_t>(width) % 4) % 4;
    // Guards the arithmetic below: 14 + 40 + 256 * 4 = 1078 bytes come before the rows. If the
    // builder laid out the file differently, the cuts would fall in the wrong place.
    ASSERT_EQ(file.size(), 1078 + 3 * (static_cast<std::size_t>(width) + padding));

    file.resize(file.size() - padding);
    const Decoded decoded = decode(file);
    ASSERT_EQ(decoded.reason, Reason::ok);
    EXPECT_EQ(decoded.image.width, width);
    EXPECT_EQ(decoded.image.height, 3);
    EXPECT_EQ(decoded.image.pixels, plan.pixels);

    // With the padding gone, the final byte is the last pixel of the last stored row, so one byte
    // less must be refused.
    file.pop_back();
    EXPECT_EQ(decode(file).reason, Reason::bmp_truncated_pixels);
}

// Four widths in a row cover each possible padding: 0, 3, 2 and 1 bytes.
INSTANTIATE_TEST_SUITE_P(Widths4To7, StandardRowPadding, testing::Values(4, 5, 6, 7));

// The first entry is checked against literal numbers: 3 becomes 0, 128 becomes 32 and 255 becomes
// 63, which is division by 4 with the remainder dropped; scaling with rounding would turn 3 into
// 1. Its three channels differ, so red and blue in the wrong order would fail as well.
TEST(StandardLayout, ConvertsEveryColourTableEntryToSixBits)
{
    BmpPlan plan = standard_bmp(1, 1, {0});
    plan.colours[0] = {3, 128, 255};  // red 3, green 128, blue 255
    const Decoded decoded = decode(make_bmp(plan));
    ASSERT_EQ(decoded.reason, Reason::ok);
    EXPECT_EQ(palette_entry(decoded.image, 0), (Bytes{0, 32, 63}));
    for (std::size_t i = 1; i < palette_entry_count; ++i) {
        EXPECT_EQ(palette_entry(decoded.image, i), six_bit(plan.colours[i])) << "entry " << i;
    }
}

TEST(StandardLayout, StoresBottomUpRowsTopRowFirstAndTopDownRowsAsTheyCome)
{
    BmpPlan plan = standard_bmp(2, 2, {});
    // Gives the stored bytes directly, so the row order is visible: two rows of two pixels, each
    // padded to 4 bytes. Read bottom-up, the first stored row 1 2 ends up below 3 4.
    plan.pixel_data = {1, 2, 0, 0, 3, 4, 0, 0};
    EXPECT_EQ(decode(make_bmp(plan)).image.pixels, (Bytes{3, 4, 1, 2}));
    // The same bytes under a negative height are top-down, so the first stored row is now the top
    // one.
    plan.height = -2;
    EXPECT_EQ(decode(make_bmp(plan)).image.pixels, (Bytes{1, 2, 3, 4}));
}

TEST(StandardLayout, AddsTheIndexOffsetModulo256)
{
    const Bytes file = make_bmp(standard_bmp(3, 1, {250, 0, 5}));
    const Decoded decoded = decode(file, 16);
    ASSERT_EQ(decoded.reason, Reason::ok);
    // 250 + 16 = 266 wraps to 10, while 0 and 5 become 16 and 21. The wrap is an accepted result,
    // not an error.
    EXPECT_EQ(decoded.image.pixels, (Bytes{10, 16, 21}));
}

TEST(StandardLayout, EmptyPictureReadsThePaletteAndNoRows)
{
    // Zero width, zero height and both. The side that is not zero must still be reported as it was
    // given.
    for (const auto& [width, height] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
        const BmpPlan plan = standard_bmp(width, height, {});
        const Decoded decoded = decode(make_bmp(plan));
        ASSERT_EQ(decoded.reason, Reason::ok) << width << " x " << height;
        EXPECT_EQ(decoded.image.width, width);
        EXPECT_EQ(decoded.image.height, height);
        EXPECT_TRUE(decoded.image.pixels.empty());
        // The last entry shows that the whole table was read although no pixel refers to it.
        EXPECT_EQ(palette_entry(decoded.image, 255), six_bit(plan.colours[255]));
    }
}

// ---------------------------------------------------------------------------
// Layouts: bit depths, info headers, colour tables and gaps. Each gives
// every pixel, its used table entries in 6 bits (the first 2^bits of the
// table, or all of a shorter one) and zero entries behind them.

struct LayoutCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must differ from the other names in the list.
    std::string name;
    BmpPlan plan;
};

// GoogleTest finds this overload by the type's namespace and prints the case by its name, instead
// of dumping the raw bytes of the struct when a test fails.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

// Takes the plan by value and returns the changed copy, so calls can be nested around palettized
// inside an initializer list.
BmpPlan with_header(BmpPlan plan, std::uint32_t size)
{
    plan.info_header_size = size;
    return plan;
}

BmpPlan with_gap(BmpPlan plan, std::size_t gap)
{
    plan.gap = gap;
    return plan;
}

std::vector<LayoutCase> layout_cases()
{
    // Count 0 unless set: 2^bits entries.
    std::vector<LayoutCase> cases = {
        {"bits1_width1", palettized(1, 3, 1)},
        {"bits1_width9", palettized(9, 4, 1)},
        {"bits1_width33_top_down", palettized(33, -3, 1)},
        {"bits2_width5", palettized(5, 3, 2)},
        {"bits2_width17", palettized(17, 2, 2)},
        {"bits4_width3", palettized(3, 4, 4)},
        {"bits4_width9_top_down", palettized(9, -2, 4)},
        {"bits8_width3", palettized(3, 5, 8)},
        {"bits4_count_0_then_a_gap", with_gap(palettized(4, 4, 4), 40)},
        {"bits8_gap_before_the_rows", with_gap(palettized(5, 3, 8), 37)},
    };
    // Windows headers, and OS/2 2.x ones of 64 and 66 bytes: the bytes
    // behind the first 40 are skipped.
    for (const std::uint32_t size : {40u, 52u, 56u, 64u, 66u, 108u, 124u, 300u}) {
        // The pixels and colours stay the same for each size, so a decoder that looked for the
        // colour table at a fixed 54 would read the wrong entries for every size but 40.
        cases.push_back({"bits8_header_" + std::to_string(size), with_header(palettized(5, 3, 8), size)});
    }
    // OS/2 2.x headers shorter than 36 bytes have no colour count: the 3
    // written is cut off, and the count is 0.
    for (const std::uint32_t size : {16u, 20u, 24u, 32u}) {
        // The 5 x 3 pattern reaches index 4 + 3 * 2 = 10. If the 3 were taken as a colour count,
        // those pixels would be past the table and the case would be refused.
        BmpPlan plan = with_header(palettized(5, 3, 4), size);
        plan.colour_count = 3;
        cases.push_back({"bits4_os2_v2_header_" + std::to_string(size), plan});
    }
    for (const std::uint16_t bits : {1, 4, 8}) {
        // The OS/2 1.x header: 3-byte entries, 2^bits of them.
        cases.push_back({"bits" + std::to_string(bits) + "_os2_v1", with_header(palettized(7, 3, bits), 12)});
        // A table longer than 2^bits entries: the first 2^bits are used.
        BmpPlan oversize = palettized(4, 2, bits);
        // 300 is more than 2, 16 and 256, so the table is too long at each of the three depths.
        // The pixels were made before this line for 2^bits colours and stay valid.
        oversize.colours = distinct_colours(300);
        oversize.colour_count = 300;
        cases.push_back({"bits" + std::to_string(bits) + "_oversize_table", oversize});
    }
    return cases;
}

class Layouts : public testing::TestWithParam<LayoutCase> {};

// One body for all layouts: whatever the header, depth or gap, the picture must equal the plan's.
// Decoding without an index offset lets the pixels be compared as they are.
TEST_P(Layouts, GiveEveryPixelAndTheUsedTableEntries)
{
    const BmpPlan& plan = GetParam().plan;
    const Decoded decoded = decode(make_bmp(plan));
    ASSERT_EQ(decoded.reason, Reason::ok);
    EXPECT_EQ(decoded.image.width, std::abs(plan.width));
    // A top-down picture is reported with a positive height; the sign only tells the order of the
    // stored rows.
    EXPECT_EQ(decoded.image.height, std::abs(plan.height));
    EXPECT_EQ(decoded.image.pixels, plan.pixels);
    // An oversize table of 300 entries at 4 bits gives min(300, 16) = 16, so entries 16 to 255
    // must be zero although the file has colours for some of them.
    const std::size_t used = std::min(plan.colours.size(), std::size_t{1} << plan.bits_per_pixel);
    for (std::size_t i = 0; i < palette_entry_count; ++i) {
        const Bytes expected = i < used ? six_bit(plan.colours[i]) : Bytes{0, 0, 0};
        EXPECT_EQ(palette_entry(decoded.image, i), expected) << "entry " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Layouts, testing::ValuesIn(layout_cases()),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

struct PackingCase {
    const char* name;
    std::uint16_t bits;
    std::int32_t width;
    Bytes row;     // the stored row, padding included
    Bytes pixels;  // what it holds
};

void PrintTo(const PackingCase& c, std::ostream* out) { *out << c.name; }

class Packing : public testing::TestWithParam<PackingCase> {};

TEST_P(Packing, TakesTheMostSignificantBitsFirst)
{
    const PackingCase& c = GetParam();
    BmpPlan plan = palettized(c.width, 1, c.bits);
    // Stored bytes given here take the place of the indices palettized made, so the test decides
    // the exact bits of the row.
    plan.pixel_data = c.row;
    const Decoded decoded = decode(make_bmp(plan));
    ASSERT_EQ(decoded.reason, Reason::ok);
    EXPECT_EQ(decoded.image.pixels, c.pixels);
}

// In the 2-bit row 0b00011011 splits from the top into 00, 01, 10, 11, then the next byte gives
// 10: 0 1 2 3 2. In the 4-bit row 0x5A is 5 then 10 and 0xF0 starts with 15. The widths 10, 5 and
// 3 each end inside a byte, whose remaining bits must not turn into pixels.
INSTANTIATE_TEST_SUITE_P(Rows, Packing, testing::Values(
    PackingCase{"bits1", 1, 10, {0b10110001, 0b01000000, 0, 0}, {1, 0, 1, 1, 0, 0, 0, 1, 0, 1}},
    PackingCase{"bits2", 2, 5, {0b00011011, 0b10000000, 0, 0}, {0, 1, 2, 3, 2}},
    PackingCase{"bits4", 4, 3, {0x5A, 0xF0, 0, 0}, {5, 10, 15}}));

// ---------------------------------------------------------------------------
// The OS/2 1.x header.

TEST(Os2Headers, V1HeaderHasUnsignedSides)
{
    BmpPlan wide;
    wide.info_header_size = 12;
    wide.width = 65535;  // 0xFFFF: a negative width under a 32-bit header
    // One row keeps the picture at 65535 pixels, the largest count that is accepted.
    wide.height = 1;
    wide.bits_per_pixel = 1;
    wide.colours = distinct_colours(2);
    const Decoded decoded = decode(make_bmp(wide));
    ASSERT_EQ(decoded.reason, Reason::ok);
    EXPECT_EQ(decoded.image.width, 65535);
}

// The 12-byte header has no colour count, so the table's length comes from the space before the
// pixels: 5 * 3 + 2 = 17 bytes hold 17 / 3 = 5 whole entries. Index 4 is then the last valid one.
TEST(Os2Headers, V1TableEndsWhereThePixelsStart)
{
    BmpPlan plan = palettized(4, 2, 8);
    plan.info_header_size = 12;
    plan.colours = distinct_colours(5);
    plan.gap = 2;  // not a whole entry: the table still has 5
    plan.pixels = {0, 1, 2, 3, 4, 4, 3, 2};
    Decoded decoded = decode(make_bmp(plan));
    ASSERT_EQ(decoded.reason, Reason::ok);
    EXPECT_EQ(decoded.image.pixels, plan.pixels);
    EXPECT_EQ(palette_entry(decoded.image, 4), six_bit(plan.colours[4]));
    EXPECT_EQ(palette_entry(decoded.image, 5), (Bytes{0, 0, 0}));

    // Index 5 would be made up partly of the two gap bytes, so it must be refused and not read as
    // a colour.
    plan.pixels[3] = 5;
    EXPECT_EQ(decode(make_bmp(plan)).reason, Reason::bmp_index_past_table);
}

// ---------------------------------------------------------------------------
// Colour tables and the pixel-data offset.

TEST(ColourTable, ShortTableLeavesZeroEntriesAndRefusesIndicesPastIt)
{
    BmpPlan plan = palettized(3, 2, 8);
    plan.colours = distinct_colours(3);
    plan.colour_count = 3;
    plan.pixels = {0, 1, 2, 2, 1, 0};
    const Decoded decoded = decode(make_bmp(plan), 100);
    ASSERT_EQ(decoded.reason, Reason::ok);
    EXPECT_EQ(decoded.image.pixels, (Bytes{100, 101, 102, 102, 101, 100}));
    // The offset of 100 moves the pixel indices only. The palette stays where the file has it:
    // colour 2 is at entry 2, not at 102.
    EXPECT_EQ(palette_entry(decoded.image, 2), six_bit(plan.colours[2]));
    for (std::size_t i = 3; i < palette_entry_count; ++i) {
        EXPECT_EQ(palette_entry(decoded.image, i), (Bytes{0, 0, 0})) << i;
    }

    plan.pixels[4] = 3;  // checked before the offset is added
    EXPECT_EQ(decode(make_bmp(plan), 100).reason, Reason::bmp_index_past_table);
}

// Count 0 with the pixels starting inside the 2^bits-entry table: the table
// holds the whole entries that fit before them, as some writers store only
// the entries they use.
struct ShortTableCase {
    const char* name;
    std::uint16_t bits;
    std::size_t entries;  // entries written
    std::size_t gap;      // bytes behind them, less than an entry
    std::size_t used;     // entries the decoder finds
};

void PrintTo(const ShortTableCase& c, std::ostream* out) { *out << c.name; }

class ShortTableCountZero : public testing::TestWithParam<ShortTableCase> {};

// Index used - 1 is the last one with a colour and index used the first without. The pattern stays
// below used, so the first decode succeeds; afterwards the last of the 21 pixels, at the bottom
// right, is set to used and the same file must be refused.
TEST_P(ShortTableCountZero, HoldsTheWholeEntriesBeforeThePixels)
{
    const ShortTableCase& c = GetParam();
    BmpPlan plan = palettized(7, 3, c.bits);
    plan.colours = distinct_colours(c.entries);
    plan.colour_count = 0;
    plan.gap = c.gap;
    plan.pixels = index_pattern(7, 3, c.used);
    const Decoded decoded = decode(make_bmp(plan));
    ASSERT_EQ(decoded.reason, Reason::ok);
    EXPECT_EQ(decoded.image.pixels, plan.pixels);
    for (std::size_t i = 0; i < c.used; ++i) {
        EXPECT_EQ(palette_entry(decoded.image, i), six_bit(plan.colours[i])) << i;
    }
    for (std::size_t i = c.used; i < palette_entry_count; ++i) {
        EXPECT_EQ(palette_entry(decoded.image, i), (Bytes{0, 0, 0})) << i;
    }

    // An index past the entries that fit is refused.
    plan.pixels[20] = static_cast<std::uint8_t>(c.used);
    // The reason is about the index, not the table: a short table with count 0 is fine in itself,
    // and only a pixel that refers past it is an error.
    EXPECT_EQ(decode(make_bmp(plan)).reason, Reason::bmp_index_past_table);
}

// Entries take 4 bytes here, so 200 entries and 3 bytes are 803 bytes, and 803 / 4 = 200 with the
// remainder ignored. The gaps stay below 4, since 4 or more bytes would count as another entry.
INSTANTIATE_TEST_SUITE_P(Tables, ShortTableCountZero, testing::Values(
    ShortTableCase{"bits8_5_entries", 8, 5, 0, 5},
    ShortTableCase{"bits8_200_entries_and_3_bytes", 8, 200, 3, 200},
    ShortTableCase{"bits4_3_entries_and_2_bytes", 4, 3, 2, 3},
    ShortTableCase{"bits2_3_entries", 2, 3, 0, 3},
    ShortTableCase{"bits1_1_entry_and_1_byte", 1, 1, 1, 1}));

// Three bytes are less than one entry, so the table is empty and even index 0 is past it. With a
// width of 0 there is no index to check, and the same empty table is accepted.
TEST(ShortTableCountZero, WithNoWholeEntryOnlyAnEmptyPictureLoads)
{
    BmpPlan plan = palettized(2, 2, 8);
    plan.colours.clear();
    plan.gap = 3;
    plan.pixels = {0, 0, 0, 0};
    EXPECT_EQ(decode(make_bmp(plan)).reason, Reason::bmp_index_past_table);
    plan.width = 0;
    plan.pixels.clear();
    EXPECT_EQ(decode(make_bmp(plan)).reason, Reason::ok);
}

// A count that is given must be met in full, unlike count 0, which takes what fits. Five entries
// end at 54 + 20 = 74, where the pixels start, while a count of 6 would need the table to reach
// 78.
TEST(ColourTable, NonzeroCountWhoseTableDoesNotFitIsRefused)
{
    for (const std::uint32_t count : {6u, 16u, 256u}) {
        BmpPlan plan = palettized(3, 2, 8);
        plan.colours = distinct_colours(5);
        plan.colour_count = count;
        plan.pixels = {0, 1, 2, 3, 4, 0};
        EXPECT_EQ(decode(make_bmp(plan)).reason, Reason::bmp_colour_table_past_pixels) << count;
        // The same picture with the true count loads, so the refusal above is due to the count
        // alone.
        plan.colour_count = 5;
        EXPECT_EQ(decode(make_bmp(plan)).reason, Reason::ok);
    }
}

TEST(PixelDataOffset, InsideTheHeadersOrACountedTableIsRefused)
{
    BmpPlan plan = palettized(2, 2, 4);  // headers end at 54, table at 118
    plan.colour_count = 16;
    // The offsets stand on both sides of each border. 53 is one byte inside the headers; 54 is
    // past them but leaves no room for the table; 117 is one byte short of its end at 54 + 16 * 4
    // = 118.
    const std::pair<std::uint32_t, Reason> cases[] = {
        {0, Reason::bmp_pixels_inside_headers},
        {14, Reason::bmp_pixels_inside_headers},
        {53, Reason::bmp_pixels_inside_headers},
        {54, Reason::bmp_colour_table_past_pixels},
        {117, Reason::bmp_colour_table_past_pixels},
        {118, Reason::ok},
    };
    for (const auto& [offset, reason] : cases) {
        Bytes file = make_bmp(plan);
        // Only the field changes and the bytes stay where they are, so 118, the true start of the
        // rows, is the one value that loads.
        set_u32(file, pixel_offset_field, offset);
        EXPECT_EQ(decode(file).reason, reason) << offset;
    }
}

// ---------------------------------------------------------------------------
// RLE streams, on a 4 x 3 picture with 16 colours. Pixels are listed top row
// first; the stream fills the bottom row first.

struct RleCase {
    const char* name;
    std::uint32_t compression;  // 1 RLE8, 2 RLE4
    Bytes stream;
    Reason reason;
    Bytes pixels;  // when Reason::ok
};

void PrintTo(const RleCase& c, std::ostream* out) { *out << c.name; }

class Rle : public testing::TestWithParam<RleCase> {};

// Decodes the stream as it is given. Pixels can already have been written when a stream turns out
// to be bad, so a refusal must also leave no partial picture behind.
TEST_P(Rle, DecodesTheStream)
{
    const RleCase& c = GetParam();
    const Decoded decoded = decode(make_bmp(rle_bmp(c.compression, c.stream)));
    ASSERT_EQ(decoded.reason, c.reason);
    if (c.reason == Reason::ok) {
        EXPECT_EQ(decoded.image.pixels, c.pixels);
    } else {
        EXPECT_TRUE(decoded.image.pixels.empty());
    }
}

// A pair is a count and an index. After a 0 comes 0 for end of line, 1 for end of picture, 2 for a
// delta with its x and y steps, or the length of an absolute run, padded to an even size. In
// delta_leaves_index_0 one pixel 3 leaves x at 1; the delta 2, 1 moves to x 3 in the middle row,
// where 4 is written. Dropped pixels still use up their bytes: 6, 7, 8 and the padding byte are
// read before the next pair.
INSTANTIATE_TEST_SUITE_P(Rle8, Rle, testing::Values(
    RleCase{"encoded_runs", 1,
            {4, 1, 0, 0, 2, 2, 2, 3, 0, 0, 4, 5, 0, 1}, Reason::ok,
            {5, 5, 5, 5, 2, 2, 3, 3, 1, 1, 1, 1}},
    RleCase{"absolute_runs_padded", 1,
            {0, 3, 7, 8, 9, 0, 1, 6, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1}, Reason::ok,
            {0, 0, 0, 0, 1, 2, 3, 4, 7, 8, 9, 6}},
    RleCase{"end_of_picture_early", 1, {4, 9, 0, 1}, Reason::ok,
            {0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9}},
    RleCase{"delta_leaves_index_0", 1,
            {1, 3, 0, 2, 2, 1, 1, 4, 0, 1}, Reason::ok,
            {0, 0, 0, 0, 0, 0, 0, 4, 3, 0, 0, 0}},
    RleCase{"run_past_the_row_end_is_dropped", 1,
            {3, 1, 3, 2, 0, 0, 9, 3, 0, 1}, Reason::ok,
            {0, 0, 0, 0, 3, 3, 3, 3, 1, 1, 1, 2}},
    RleCase{"absolute_past_the_row_end_is_dropped", 1,
            {2, 1, 0, 5, 4, 5, 6, 7, 8, 0, 0, 0, 1, 9, 0, 1}, Reason::ok,
            {0, 0, 0, 0, 9, 0, 0, 0, 1, 1, 4, 5}},
    RleCase{"delta_past_the_row_end_drops_until_end_of_line", 1,
            {0, 2, 9, 1, 2, 3, 0, 0, 1, 4, 0, 1}, Reason::ok,
            {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    RleCase{"end_of_line_after_the_top_row_ends_the_picture", 1,
            {4, 1, 0, 0, 4, 2, 0, 0, 4, 3, 0, 0}, Reason::ok,
            {3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}},
    RleCase{"delta_above_the_top_ends_the_picture", 1,
            {4, 1, 0, 2, 0, 5}, Reason::ok,
            {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
    RleCase{"index_past_the_table", 1, {1, 16, 0, 1}, Reason::bmp_index_past_table, {}},
    RleCase{"dropped_index_past_the_table_is_harmless", 1,
            {4, 1, 1, 200, 0, 1}, Reason::ok,
            {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
    RleCase{"ends_before_end_of_picture", 1, {4, 1, 0, 0}, Reason::bmp_truncated_pixels, {}},
    RleCase{"ends_inside_a_pair", 1, {4, 1, 0}, Reason::bmp_truncated_pixels, {}},
    RleCase{"ends_inside_a_delta", 1, {0, 2, 1}, Reason::bmp_truncated_pixels, {}},
    RleCase{"ends_inside_an_absolute_run", 1, {0, 3, 1, 2}, Reason::bmp_truncated_pixels, {}},
    RleCase{"ends_before_the_absolute_run_padding", 1, {0, 3, 1, 2, 3}, Reason::bmp_truncated_pixels, {}}));

// A run repeats the two nibbles of its byte in turn, so 3 pixels of 0x12 are 1 2 1. An absolute
// run packs two pixels to a byte and is then padded to an even size: 5 pixels take 3 bytes and 1
// of padding, 3 pixels take 2 bytes and none. The last case has all five pixels but lacks the
// padding byte, and is truncated for that.
INSTANTIATE_TEST_SUITE_P(Rle4, Rle, testing::Values(
    RleCase{"encoded_runs_alternate_nibbles", 2,
            {3, 0x12, 0, 0, 4, 0x34, 0, 0, 4, 0x55, 0, 1}, Reason::ok,
            {5, 5, 5, 5, 3, 4, 3, 4, 1, 2, 1, 0}},
    RleCase{"absolute_runs_padded", 2,
            {0, 3, 0x12, 0x30, 1, 0x40, 0, 0, 0, 4, 0xAB, 0xCD, 0, 0, 0, 5, 0x12, 0x34, 0x50, 0x00, 0, 1},
            Reason::ok,
            {1, 2, 3, 4, 0xA, 0xB, 0xC, 0xD, 1, 2, 3, 4}},
    RleCase{"run_past_the_row_end_is_dropped", 2,
            {3, 0x12, 3, 0x34, 0, 0, 0, 1}, Reason::ok,
            {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 1, 3}},
    RleCase{"ends_inside_an_absolute_run", 2, {0, 5, 0x12, 0x34, 0x50}, Reason::bmp_truncated_pixels, {}}));

TEST(RleIndices, UnsetPixelsAreIndexZeroShiftedLikeEveryOther)
{
    // The delta moves to x 1 in the middle row, where two pixels of 5 become 21. The ten pixels
    // the stream skips must read 16, not 0, or they would show a colour outside the shifted range.
    const Decoded decoded = decode(make_bmp(rle_bmp(1, {0, 2, 1, 1, 2, 5, 0, 1})), 16);
    ASSERT_EQ(decoded.reason, Reason::ok);
    EXPECT_EQ(decoded.image.pixels, (Bytes{16, 16, 16, 16, 16, 21, 21, 16, 16, 16, 16, 16}));
}

TEST(RleIndices, Rle4IndexPastTheTableIsRefused)
{
    // With 12 colours the highest index is 11. A run of 2 uses both nibbles of 0x1C, 1 and 12, and
    // the second is past the table.
    BmpPlan plan = rle_bmp(2, {2, 0x1C, 0, 1});
    plan.colours = distinct_colours(12);
    plan.colour_count = 12;
    EXPECT_EQ(decode(make_bmp(plan)).reason, Reason::bmp_index_past_table);
    plan.pixel_data = {1, 0x1C, 0, 1};  // the low nibble names no pixel
    EXPECT_EQ(decode(make_bmp(plan)).reason, Reason::ok);
}

// ---------------------------------------------------------------------------
// Refusals. Each case also checks that the record is left empty.

struct RefusalCase {
    // Also the test's name, under the same rules as in LayoutCase. The file is kept as finished
    // bytes because many cases are patched or cut after they are built.
    std::string name;
    Bytes file;
    Reason reason;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

// Works on its own copy of the file, so one good file can serve many cases, each with a single
// field changed.
Bytes with_u16(Bytes file, std::size_t at, std::uint16_t value)
{
    set_u16(file, at, value);
    return file;
}

Bytes with_u32(Bytes file, std::size_t at, std::uint32_t value)
{
    set_u32(file, at, value);
    return file;
}

Bytes file_of(std::int32_t width, std::int32_t height, std::uint16_t bits = 8, std::uint32_t compression = 0,
              std::uint32_t header_size = 40)
{
    // Builds the table for a picture without pixels and sets the sides afterwards. Passing the
    // real sides would allocate their pixels, and std::abs has no valid result for INT32_MIN.
    // Depths above 8 get a 256-colour table, because 2^24 entries would be huge and a shift by 64
    // is undefined.
    BmpPlan plan = palettized(0, 0, bits <= 8 ? bits : 8);
    plan.width = width;
    plan.height = height;
    plan.bits_per_pixel = bits;
    plan.compression = compression;
    plan.info_header_size = header_size;
    // 64 bytes cover 4 x 4 pixels at up to 32 bits. For the pictures that are too large they are
    // far too few, so a refusal for size shows that the sides are judged before the rows are
    // missed.
    plan.pixel_data = Bytes(64, 0);
    return make_bmp(plan);
}

Bytes truncated(Bytes file, std::size_t size)
{
    // size must not exceed the file's, or resize would add zero bytes instead of cutting.
    file.resize(size);
    return file;
}

// An RLE8 stream of 4 x 1 pixels whose delta moves by nothing, again and
// again, until past max_bmp_extent.
Bytes endless_rle_file()
{
    BmpPlan endless = standard_bmp(4, 1, {});
    endless.compression = 1;
    // Each delta takes 4 bytes, so the stream alone is as long as the extent and the headers push
    // its end past it. No end of line or end of picture comes up, so only the extent stops the
    // decoder.
    for (std::size_t i = 0; i < max_bmp_extent / 4; ++i) {
        endless.pixel_data.insert(endless.pixel_data.end(), {0, 2, 0, 0});
    }
    return make_bmp(endless);
}

// The meaning of a compression value depends on the header. 3 is Huffman in a 64-byte header and
// bit fields in a 40-byte one; 4 is RLE24 in the former and an embedded JPEG in the latter. When a
// change moves a check, the reasons here show which fault must be reported if a file has more than
// one.
std::vector<RefusalCase> refusal_cases()
{
    using enum Reason;
    const Bytes plain = make_bmp(palettized(5, 3, 8));  // table at 54, rows at 1078
    // 14 + 14 = 28, the bit depth in a header of 16 bytes or more; the colour count below is at 14
    // + 32 = 46. The 12-byte header has neither at these places, so cases for it go through
    // file_of.
    const std::size_t bits_field = info_header_start + 14;
    const std::size_t count_field = info_header_start + 32;
    // A lone B could still begin a BMP and is truncated, while a lone X cannot and is an unknown
    // kind. 0x424D is stored low byte first and so reads MB. The cut at 1078 + 8 + 3 keeps the
    // first 5-pixel row with its 3 padding bytes and 3 bytes of the second. 256 x 256 is 65536
    // pixels, one more than the largest picture accepted.
    std::vector<RefusalCase> cases = {
        {"empty", {}, bmp_truncated_headers},
        {"lone_B", {'B'}, bmp_truncated_headers},
        {"lone_X", {'X'}, unknown_kind},
        {"BA", {'B', 'A'}, unknown_kind},
        {"MB_with_headers", with_u16(plain, 0, 0x424D), unknown_kind},
        {"inside_the_file_header", truncated(plain, 13), bmp_truncated_headers},
        {"inside_the_info_header", truncated(plain, 40), bmp_truncated_headers},
        {"inside_the_colour_table", truncated(plain, 1000), bmp_truncated_colour_table},
        {"before_the_rows", truncated(plain, 1078), bmp_truncated_pixels},
        {"inside_the_rows", truncated(plain, 1078 + 8 + 3), bmp_truncated_pixels},
        {"info_header_size_0", with_u32(plain, info_header_start, 0), bmp_info_header_size},
        {"info_header_size_11", with_u32(plain, info_header_start, 11), bmp_info_header_size},
        {"info_header_size_13", with_u32(plain, info_header_start, 13), bmp_info_header_size},
        {"info_header_size_15", with_u32(plain, info_header_start, 15), bmp_info_header_size},
        {"info_header_past_the_pixels", with_u32(plain, info_header_start, 2000), bmp_pixels_inside_headers},
        {"colour_count_past_the_pixels", with_u32(plain, count_field, 257), bmp_colour_table_past_pixels},
        {"colour_count_of_billions", with_u32(plain, count_field, 0xFFFFFFFF), bmp_colour_table_past_pixels},
        {"bits_3", with_u16(plain, bits_field, 3), bmp_bit_depth},
        {"bits_30000", with_u16(plain, bits_field, 30000), bmp_bit_depth},
        {"bits_0_uncompressed", file_of(4, 4, 0, 0), bmp_bit_depth},
        {"bits_0_os2_v1", file_of(4, 4, 0, 0, 12), bmp_bit_depth},
        {"bits_0_jpeg", file_of(4, 4, 0, 4), bmp_embedded_picture},
        {"bits_0_png", file_of(4, 4, 0, 5), bmp_embedded_picture},
        {"bits_64", file_of(4, 4, 64), bmp_64_bits},
        {"bits_64_bit_fields", file_of(4, 4, 64, 3), bmp_bit_fields_depth},
        {"bit_fields_at_8_bits", file_of(4, 4, 8, 3), bmp_bit_fields_depth},
        {"bit_fields_at_24_bits", file_of(4, 4, 24, 3), bmp_bit_fields_depth},
        {"alpha_bit_fields_at_8_bits", file_of(4, 4, 8, 6), bmp_bit_fields_depth},
        {"huffman_os2_v2", file_of(4, 4, 1, 3, 64), bmp_huffman},
        {"huffman_os2_v2_at_16_bits", file_of(4, 4, 16, 3, 64), bmp_huffman},
        {"alpha_bit_fields_os2_v2", file_of(4, 4, 32, 6, 20), bmp_unknown_compression},
        {"rle24_os2_v2", file_of(4, 4, 24, 4, 64), bmp_rle24},
        {"jpeg_at_24_bits", file_of(4, 4, 24, 4), bmp_embedded_picture},
        {"png_at_32_bits", file_of(4, 4, 32, 5), bmp_embedded_picture},
        {"unknown_compression", file_of(4, 4, 8, 99), bmp_unknown_compression},
        {"rle8_at_4_bits", file_of(4, 4, 4, 1), bmp_rle_bit_depth},
        {"rle8_at_24_bits", file_of(4, 4, 24, 1), bmp_rle_bit_depth},
        {"rle4_at_8_bits", file_of(4, 4, 8, 2), bmp_rle_bit_depth},
        {"rle8_top_down", file_of(4, -4, 8, 1), bmp_rle_top_down},
        {"rle4_top_down", file_of(4, -4, 4, 2), bmp_rle_top_down},
        {"negative_width", file_of(-1, 1), bmp_negative_width},
        {"width_65536", file_of(65536, 1), bmp_too_large},
        {"height_65536_width_0", file_of(0, 65536), bmp_too_large},
        {"height_minus_65536", file_of(1, -65536), bmp_too_large},
        {"height_most_negative", file_of(1, INT32_MIN), bmp_too_large},
        {"pixels_65536", file_of(256, 256), bmp_too_large},
        {"os2_v1_pixels_65536", file_of(256, 256, 8, 0, 12), bmp_too_large},
        {"rle_pixels_65536", file_of(4096, 16, 8, 1), bmp_too_large},
    };
    BmpPlan bad_index = palettized(3, 2, 4);
    bad_index.colours = distinct_colours(12);
    bad_index.colour_count = 12;
    // Index 11 is the last one in the table and 12 the first past it, side by side, so a limit
    // that is off by one would change the result.
    bad_index.pixels = {0, 11, 12, 1, 2, 3};
    cases.push_back({"index_past_the_table", make_bmp(bad_index), bmp_index_past_table});
    BmpPlan no_table = palettized(3, 2, 8);
    no_table.info_header_size = 12;
    // The pixels follow the 12-byte header directly, which leaves room for no entry, so the first
    // index is already past the table.
    no_table.colours.clear();
    cases.push_back({"os2_v1_without_a_table", make_bmp(no_table), bmp_index_past_table});
    // Pictures that need bytes past max_bmp_extent: refused at the extent,
    // however much of the file is there.
    const Bytes small = make_bmp(standard_bmp(4, 1, {1, 2, 3, 4}));
    cases.push_back({"pixel_data_past_the_extent",
                     with_u32(small, pixel_offset_field, static_cast<std::uint32_t>(max_bmp_extent) + 1),
                     bmp_past_extent});
    // Both fields change together. With only the header size raised, the pixels would start inside
    // the headers and that would be the reason; the large offset keeps them behind the header, so
    // the extent is what is left to refuse.
    cases.push_back({"info_header_past_the_extent",
                     with_u32(with_u32(small, info_header_start, 0x7FFFFFFF), pixel_offset_field, 0xFFFFFFFF),
                     bmp_past_extent});
    cases.push_back({"rle_stream_past_the_extent", endless_rle_file(), bmp_past_extent});
    return cases;
}

class Refusals : public testing::TestWithParam<RefusalCase> {};

// Starts from an image that is filled in every member, so a refusal that merely returns early,
// without clearing, would fail.
TEST_P(Refusals, GiveTheirReasonAndLeaveTheImageEmpty)
{
    IndexedImage image;
    image.width = 9;
    image.height = 9;
    image.pixels.assign(81, 7);
    image.palette.fill(7);
    EXPECT_EQ(decode_bmp(GetParam().file, image), GetParam().reason);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_TRUE(all_zero(image.palette));
}

INSTANTIATE_TEST_SUITE_P(Cases, Refusals, testing::ValuesIn(refusal_cases()),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// A width is never negative: under every header kind whose width field is
// signed (the 12-byte header's is unsigned), at every depth and either row
// order, a negative width is corrupt, not a picture too large to read.
TEST(DataModel, ANegativeWidthIsCorruptUnderEveryHeaderKind)
{
    for (const std::uint32_t header_size : {16u, 20u, 40u, 52u, 56u, 64u, 108u, 124u}) {
        // The first three would be within the limits if the sign were dropped. INT32_MIN has no
        // positive 32-bit counterpart, so the sign has to be checked before a width is negated.
        for (const std::int32_t width : {-1, -127, -65535, INT32_MIN}) {
            for (const auto& [bits, height] : {std::pair{8, 3}, std::pair{4, -3}, std::pair{24, 2}}) {
                const std::string what = std::to_string(header_size) + "-byte header, width " +
                                         std::to_string(width) + ", " + std::to_string(bits) + " bits, height " +
                                         std::to_string(height);
                // file_of stores the width as it is and always adds the same 64 pixel bytes, so
                // none of these files could pass for a full picture of the width's magnitude.
                const Decoded decoded =
                    decode(file_of(width, height, static_cast<std::uint16_t>(bits), 0, header_size));
                EXPECT_EQ(decoded.reason, Reason::bmp_negative_width) << what;
                EXPECT_EQ(category_of(decoded.reason), Category::corrupt) << what;
            }
        }
    }
}

TEST(DataModel, AcceptsTheLargestPictures)
{
    // 255 * 257 = 65535 is one pixel below the refused 256 x 256, and the other two have the
    // longest side allowed. At 1 bit the row of 65535 pixels takes 8192 bytes.
    for (const auto& [width, height] : {std::pair{65535, 1}, std::pair{1, 65535}, std::pair{255, 257}}) {
        BmpPlan plan = palettized(width, height, 1);
        const Decoded decoded = decode(make_bmp(plan));
        ASSERT_EQ(decoded.reason, Reason::ok) << width << " x " << height;
        EXPECT_EQ(decoded.image.pixels, plan.pixels);
    }
}

// ---------------------------------------------------------------------------
// Any prefix of a file decodes as truncated until it holds the last byte
// the picture needs, and from there on exactly as the whole file.

// The bytes up to the last pixel of uncompressed rows: the padding of the
// last row is not needed.
std::size_t rows_end(const BmpPlan& plan)
{
    // Gives the file size from which a prefix must decode like the whole file. The plan needs at
    // least one row: with a height of 0, height - 1 would wrap around.
    const std::size_t width = static_cast<std::size_t>(std::abs(plan.width));
    const std::size_t height = static_cast<std::size_t>(std::abs(plan.height));
    const std::size_t row_bits = width * plan.bits_per_pixel;
    // Full rows are rounded up to 4 bytes, the last one only to whole bytes. For 9 x 3 at 1 bit a
    // row is (9 + 31) / 32 * 4 = 4 bytes, and 4 * 2 + (9 + 7) / 8 = 10 bytes are needed from the
    // pixel offset on.
    return pixel_data_offset(plan) + (row_bits + 31) / 32 * 4 * (height - 1) + (row_bits + 7) / 8;
}

PrefixFile uncompressed_prefix_file(std::string name, const BmpPlan& plan)
{
    return {std::move(name), make_bmp(plan), rows_end(plan)};
}

// An RLE stream is read up to its last pair.
PrefixFile rle_prefix_file(std::string name, std::uint32_t compression, Bytes stream)
{
    const BmpPlan plan = rle_bmp(compression, std::move(stream));
    // Holds only for streams whose final pair ends the picture; bytes behind it would make the
    // expected size too large. The length is read from the plan because stream has been moved
    // from.
    return {std::move(name), make_bmp(plan), pixel_data_offset(plan) + plan.pixel_data.size()};
}

std::vector<PrefixFile> prefix_files()
{
    // These plans combine what the layout tests check one at a time, such as a long header with a
    // gap and top-down rows, so that prefixes end inside each kind of part.
    BmpPlan os2 = palettized(5, 2, 4);
    os2.info_header_size = 12;
    BmpPlan v5 = palettized(3, -3, 2);
    v5.info_header_size = 124;
    v5.gap = 6;
    BmpPlan bad_index = palettized(3, 3, 8);
    bad_index.colours = distinct_colours(4);
    bad_index.colour_count = 4;
    bad_index.pixels = {0, 1, 2, 3, 4, 0, 0, 0, 0};
    // Six entries and 2 bytes of gap make 26 bytes, so 6 entries are found for count 0. Index 5,
    // the last valid one, is among the pixels.
    BmpPlan short_table = palettized(3, 2, 8);
    short_table.colours = distinct_colours(6);
    short_table.gap = 2;
    short_table.pixels = {0, 5, 1, 4, 2, 3};
    // The first RLE stream ends with an end of line after the top row, the second with an end of
    // picture; both count as the last pair needed. The RLE24 file is settled at 14 + 40 = 54
    // bytes, so its last 24 header bytes may be missing.
    return {
        uncompressed_prefix_file("bits1", palettized(9, 3, 1)),
        uncompressed_prefix_file("bits8_standard", standard_bmp(3, 2, {1, 2, 3, 4, 5, 6})),
        uncompressed_prefix_file("os2_v1_bits4", os2),
        uncompressed_prefix_file("v5_top_down_gap", v5),
        // Every index is looked at before one past the table is refused.
        uncompressed_prefix_file("bad_index", bad_index),
        uncompressed_prefix_file("short_table_count_0", short_table),
        rle_prefix_file("rle8_delta_and_eol", 1, {0, 3, 1, 2, 3, 0, 0, 2, 1, 1, 2, 7, 0, 0, 4, 9, 0, 0}),
        rle_prefix_file("rle4_absolute", 2, {0, 5, 0x12, 0x34, 0x50, 0, 0, 1}),
        // Refused once the first 40 bytes of its 64-byte header are read.
        {"rle24", file_of(4, 4, 24, 4, 64), info_header_start + 40},
    };
}

// Gives the prefix helper a function of two arguments. A default argument is not part of a
// function's type, so decode_bmp handed over by itself would still ask for the index offset.
Reason decode_without_offset(std::span<const std::uint8_t> bytes, IndexedImage& image)
{
    return decode_bmp(bytes, image);
}

TEST(Prefixes, DecodeAsTruncatedUntilTheyHoldEveryByteThePictureNeeds)
{
    for (const PrefixFile& f : prefix_files()) {
        // The helper returns the prefix length at which the decoder stopped answering truncated,
        // and it must be the computed one: sooner would mean unread bytes were taken for granted,
        // later that more was asked for than needed.
        EXPECT_EQ(expect_prefixes_truncated_then_whole(f.name.c_str(), f.file, decode_without_offset), f.first_whole())
            << f.name;
    }
}

// ---------------------------------------------------------------------------
// load_bmp: the file read and decoded, reported by the category of the
// decoder's reason.

struct LoadCase {
    const char* name;
    Bytes file;
    LoadStatus status;
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

// A 24-bit row of 256 pixels whose colours all differ once reduced to 6 bits.
Bytes too_many_colours_file()
{
    // The low and high half of i go into the upper four bits of two different channels. Steps of
    // 16 in 8 bits are still steps of 4 in 6 bits, so the 256 colours stay apart: pixel 17 is
    // 0x101000 and no other pixel shares it.
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t i = 0; i < 256; ++i) {
        pixels.push_back((i % 16) << 20 | (i / 16) << 12);
    }
    BmpPlan plan;
    plan.width = 256;
    plan.height = 1;
    plan.bits_per_pixel = 24;
    plan.pixel_data = direct_rows(256, 1, 24, pixels);
    return make_bmp(plan);
}

std::vector<LoadCase> load_cases()
{
    const Bytes plain = make_bmp(palettized(5, 3, 8));
    Bytes with_junk = plain;
    // Fills the file up to twice the extent. The picture is complete long before that, so neither
    // the size nor the bytes behind it may change the result.
    with_junk.resize(2 * max_bmp_extent, 0xEE);
    // Cutting 4 bytes is the least that matters for 5-pixel rows: 3 would remove only the last
    // row's padding, the fourth is a pixel. IndexPastTheTable lowers the colour count to 2, which
    // fits, while the pixels still go up to index 10.
    return {
        {"Whole", plain, LOAD_OK},
        {"JunkPastTheExtentBehindIt", with_junk, LOAD_OK},
        {"Empty", {}, LOAD_TRUNCATED},
        {"CutInTheRows", truncated(plain, plain.size() - 4), LOAD_TRUNCATED},
        {"NotABmp", {'X', 'Y'}, LOAD_UNKNOWN_KIND},
        {"Bits64", file_of(4, 4, 64), LOAD_UNSUPPORTED},
        {"NegativeWidth", file_of(-1, 1), LOAD_CORRUPT},
        {"RleStreamPastTheExtent", endless_rle_file(), LOAD_TOO_LARGE},
        {"IndexPastTheTable", with_u32(plain, info_header_start + 32, 2), LOAD_CORRUPT},
        {"TooManyColours", too_many_colours_file(), LOAD_TOO_MANY_COLOURS},
    };
}

class LoadBmp : public testing::TestWithParam<LoadCase> {};

// Loads the file from disk and decodes the same bytes in memory, then compares the two. Statuses
// are checked against the literal one of the case on both ways, so a wrong mapping in
// load_status_of cannot hide by agreeing with itself.
TEST_P(LoadBmp, GivesTheCategoryOfTheDecodersReasonAndItsPicture)
{
    const ScratchDir scratch;
    const std::string path = (scratch.path / "in.bmp").string();
    write_bytes(path, GetParam().file);
    IndexedImage loaded;
    // An offset other than 0 shows that load_bmp hands it on to the decoder; if it were lost, the
    // pixels compared below would differ by 7.
    ASSERT_EQ(int{load_bmp(path, loaded, 7)}, int{GetParam().status});
    IndexedImage decoded;
    const Bytes& file = GetParam().file;
    // Only the first max_bmp_extent bytes are decoded here. The min is needed because first must
    // not be asked for more bytes than the span has, as with the empty file.
    const Reason reason = decode_bmp(std::span(file).first(std::min(file.size(), max_bmp_extent)), decoded, 7);
    EXPECT_EQ(int{load_status_of(reason)}, int{GetParam().status});
    // Compared for refused files too, where the image from load_bmp must be in the same state as
    // the one the decoder leaves.
    EXPECT_EQ(loaded.width, decoded.width);
    EXPECT_EQ(loaded.height, decoded.height);
    EXPECT_EQ(loaded.pixels, decoded.pixels);
    EXPECT_EQ(loaded.palette, decoded.palette);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadBmp, testing::ValuesIn(load_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing file and a directory must give the same status, which no decoder reason stands for:
// the failure comes before there are any bytes to decode.
TEST(LoadBmpPath, ThatCannotBeReadFailsToOpen)
{
    const ScratchDir scratch;
    IndexedImage image;
    EXPECT_EQ(int{load_bmp((scratch.path / "missing.bmp").string(), image)}, int{LOAD_OPEN_FAILED});
    EXPECT_EQ(int{load_bmp(scratch.path.string(), image)}, int{LOAD_OPEN_FAILED});
    EXPECT_TRUE(image.pixels.empty());
}

}  // namespace
