/*
 * Runs decode_bmp over BMP files built in memory and compares the status, the sides, the 6-bit
 * palette and the pixel indices with what went in. A test describes a picture in a BmpPlan,
 * make_bmp turns it into bytes, some tests then patch or cut those bytes, and decode hands back
 * status and image together. The layouts that load come first, then colour tables, RLE streams and
 * refusals, and last every shorter prefix of a few files. Tests share no state, since each one
 * builds its own plan. A status has to be asserted before the palette is looked at, because a
 * refused picture has none.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp_builder.h"

using namespace bmp2cbm;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Decoded {
    LoadStatus status;
    IndexedImage image;
};

Decoded decode(const Bytes& file, std::uint8_t index_offset = 0)
{
    Decoded decoded{LOAD_OK, {}};
    decoded.status = decode_bmp(file, decoded.image, index_offset);
    return decoded;
}

// Offsets of file fields.
constexpr std::size_t pixel_offset_field = 10;
constexpr std::size_t info_header_start = 14;

// The 6-bit palette entry i of a decoded picture.
Bytes palette_entry(const IndexedImage& image, std::size_t i)
{
    // Three bytes an entry, so entry 2 is bytes 6 to 8. A refused picture has an empty palette and
    // this would read past its end, which is why the callers assert LOAD_OK first.
    return Bytes(image.palette.begin() + 3 * i, image.palette.begin() + 3 * i + 3);
}

// Uses to_6_bits for the expected value; the conversion itself is pinned by literal numbers in
// ConvertsEveryColourTableEntryToSixBits.
Bytes six_bit(const Rgb& colour)
{
    return {to_6_bits(colour.red), to_6_bits(colour.green), to_6_bits(colour.blue)};
}

// Every pixel index of a width x height picture: (x + 3y) mod count.
Bytes index_pattern(std::size_t width, std::size_t height, std::size_t count)
{
    Bytes pixels(width * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // In a picture 5 wide, i = 7 is x = 2, y = 1 and gives 5 mod count. Each row starts 3
        // further on than the one above, so rows in the wrong order show up, unless count divides
        // 3. With width 0 the loop never runs and nothing is divided by it.
        pixels[i] = static_cast<std::uint8_t>((i % width + 3 * (i / width)) % count);
    }
    return pixels;
}

// A picture with the full table of 2^bits colours. A negative height makes the file top-down, but
// pixels still lists the top row first, so tests can compare it directly with the decoded image
// for either sign.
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
    plan.bits_per_pixel = compression == 1 ? 8 : 4;
    plan.compression = compression;
    plan.colours = distinct_colours(16);
    // At 8 bits the count keeps the table at 16 entries, so 16 is the first index past it for RLE8
    // streams. RLE4 indices end at 15 and fit the table whole.
    plan.colour_count = 16;
    plan.pixel_data = std::move(stream);
    return plan;
}

// ---------------------------------------------------------------------------
// The standard layout: 40-byte header, 256 colours, rows at offset 1078.

class StandardRowPadding : public testing::TestWithParam<int> {};

// Rows are padded to a multiple of 4 bytes. Width 5 has 3 bytes of padding and rows of 8, so the
// file is 1078 + 24 = 1102 bytes, where 1078 is 14 + 40 + 256 * 4. Width 4 covers the case without
// padding.
TEST_P(StandardRowPadding, SkipsThePaddingAndNeedsNoneBehindTheLastRow)
{
    const int width = GetParam();
    const BmpPlan plan = standard_bmp(width, 3, index_pattern(static_cast<std::size_t>(width), 3, 256));
    Bytes file = make_bmp(plan);
    const std::size_t padding = (4 - static_cast<std::size_t>(width) % 4) % 4;
    ASSERT_EQ(file.size(), 1078 + 3 * (static_cast<std::size_t>(width) + padding));

    // Only the last row loses its padding: at width 5 the file shrinks to 1099 bytes and has to
    // load all the same.
    file.resize(file.size() - padding);
    const Decoded decoded = decode(file);
    ASSERT_EQ(decoded.status, LOAD_OK);
    EXPECT_EQ(decoded.image.width, width);
    EXPECT_EQ(decoded.image.height, 3);
    EXPECT_EQ(decoded.image.pixels, plan.pixels);

    // The byte taken now is a pixel, the last one of the last stored row, so the picture is no
    // longer complete.
    file.pop_back();
    EXPECT_EQ(decode(file).status, LOAD_TRUNCATED);
}

INSTANTIATE_TEST_SUITE_P(Widths4To7, StandardRowPadding, testing::Values(4, 5, 6, 7));

// The three channels of entry 0 differ, so a swap of red and blue would be seen. Dropping the low
// two bits gives 3 / 4 = 0, 128 / 4 = 32 and 255 / 4 = 63.
TEST(StandardLayout, ConvertsEveryColourTableEntryToSixBits)
{
    BmpPlan plan = standard_bmp(1, 1, {0});
    plan.colours[0] = {3, 128, 255};  // red 3, green 128, blue 255
    const Decoded decoded = decode(make_bmp(plan));
    ASSERT_EQ(decoded.status, LOAD_OK);
    ASSERT_EQ(decoded.image.palette.size(), palette_block_size);
    EXPECT_EQ(palette_entry(decoded.image, 0), (Bytes{0, 32, 63}));
    for (std::size_t i = 1; i < palette_entry_count; ++i) {
        EXPECT_EQ(palette_entry(decoded.image, i), six_bit(plan.colours[i])) << "entry " << i;
    }
}

TEST(StandardLayout, StoresBottomUpRowsTopRowFirstAndTopDownRowsAsTheyCome)
{
    BmpPlan plan = standard_bmp(2, 2, {});
    // Two stored rows of two pixels and two padding bytes each. With a positive height the first
    // one, 1 2, is the bottom row and comes out last; with height -2 the same bytes are taken from
    // the top down.
    plan.pixel_data = {1, 2, 0, 0, 3, 4, 0, 0};
    EXPECT_EQ(decode(make_bmp(plan)).image.pixels, (Bytes{3, 4, 1, 2}));
    plan.height = -2;
    EXPECT_EQ(decode(make_bmp(plan)).image.pixels, (Bytes{1, 2, 3, 4}));
}

// The sum wraps in a byte: 250 + 16 = 266 becomes 10, while 0 and 5 become 16 and 21.
TEST(StandardLayout, AddsTheIndexOffsetModulo256)
{
    const Bytes file = make_bmp(standard_bmp(3, 1, {250, 0, 5}));
    const Decoded decoded = decode(file, 16);
    ASSERT_EQ(decoded.status, LOAD_OK);
    EXPECT_EQ(decoded.image.pixels, (Bytes{10, 16, 21}));
}

// A side of 0 is no error. The other side is kept as the file gives it, and the table is still
// read to its last entry although no pixel uses it.
TEST(StandardLayout, EmptyPictureReadsThePaletteAndNoRows)
{
    for (const auto& [width, height] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
        const BmpPlan plan = standard_bmp(width, height, {});
        const Decoded decoded = decode(make_bmp(plan));
        ASSERT_EQ(decoded.status, LOAD_OK) << width << " x " << height;
        EXPECT_EQ(decoded.image.width, width);
        EXPECT_EQ(decoded.image.height, height);
        EXPECT_TRUE(decoded.image.pixels.empty());
        EXPECT_EQ(palette_entry(decoded.image, 255), six_bit(plan.colours[255]));
    }
}

// ---------------------------------------------------------------------------
// Bit depths.

struct DepthCase {
    const char* name;
    std::uint16_t bits;
    std::int32_t width, height;
};

void PrintTo(const DepthCase& c, std::ostream* out) { *out << c.name; }

class BitDepths : public testing::TestWithParam<DepthCase> {};

TEST_P(BitDepths, UnpackEveryPixel)
{
    const DepthCase& c = GetParam();
    const BmpPlan plan = palettized(c.width, c.height, c.bits);
    const Decoded decoded = decode(make_bmp(plan));
    ASSERT_EQ(decoded.status, LOAD_OK);
    EXPECT_EQ(decoded.image.width, c.width);
    EXPECT_EQ(decoded.image.height, std::abs(c.height));
    EXPECT_EQ(decoded.image.pixels, plan.pixels);
    for (std::size_t i = 0; i < plan.colours.size(); ++i) {
        EXPECT_EQ(palette_entry(decoded.image, i), six_bit(plan.colours[i]));
    }
    // Entries past the table are black. At 8 bits the table fills the whole palette and there is
    // no entry 256 to look at, hence the condition.
    if (plan.colours.size() < palette_entry_count) {
        EXPECT_EQ(palette_entry(decoded.image, plan.colours.size()), (Bytes{0, 0, 0}));
    }
}

// The widths make rows end inside a byte and inside a 4-byte unit. At 1 bit, width 33 needs 5
// bytes and is stored in 8; at 2 bits, width 17 has 34 bits and at 4 bits, width 9 has 36, which
// also take 5 bytes out of 8.
INSTANTIATE_TEST_SUITE_P(Depths, BitDepths, testing::Values(
    DepthCase{"bits1_width1", 1, 1, 3},
    DepthCase{"bits1_width9", 1, 9, 4},
    DepthCase{"bits1_width33_topdown", 1, 33, -3},
    DepthCase{"bits2_width5", 2, 5, 3},
    DepthCase{"bits2_width17", 2, 17, 2},
    DepthCase{"bits4_width3", 4, 3, 4},
    DepthCase{"bits4_width9_topdown", 4, 9, -2},
    DepthCase{"bits8_width3", 8, 3, 5}));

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
    // The stored bytes are given by hand, so the order of bits is checked against literals and not
    // against the builder's own packing.
    plan.pixel_data = c.row;
    const Decoded decoded = decode(make_bmp(plan));
    ASSERT_EQ(decoded.status, LOAD_OK);
    EXPECT_EQ(decoded.image.pixels, c.pixels);
}

// At 2 bits, 0b00011011 splits into 00, 01, 10, 11, the pixels 0 1 2 3, and the fifth pixel is the
// top two bits of the next byte, 10, or 2. At 4 bits the high nibble comes first: 0x5A is 5, then
// 10.
INSTANTIATE_TEST_SUITE_P(Rows, Packing, testing::Values(
    PackingCase{"bits1", 1, 10, {0b10110001, 0b01000000, 0, 0}, {1, 0, 1, 1, 0, 0, 0, 1, 0, 1}},
    PackingCase{"bits2", 2, 5, {0b00011011, 0b10000000, 0, 0}, {0, 1, 2, 3, 2}},
    PackingCase{"bits4", 4, 3, {0x5A, 0xF0, 0, 0}, {5, 10, 15}}));

// ---------------------------------------------------------------------------
// Info headers.

class WindowsHeaders : public testing::TestWithParam<std::uint32_t> {};

// The colour table starts behind the whole header, at 14 + its size, so 138 for a header of 124
// bytes. Entry 200 would come out wrong if the decoder took the table from behind the first 40
// bytes whatever the size.
TEST_P(WindowsHeaders, SkipTheirExtraBytes)
{
    BmpPlan plan = palettized(5, 3, 8);
    plan.info_header_size = GetParam();
    const Decoded decoded = decode(make_bmp(plan));
    ASSERT_EQ(decoded.status, LOAD_OK);
    EXPECT_EQ(decoded.image.pixels, plan.pixels);
    EXPECT_EQ(palette_entry(decoded.image, 200), six_bit(plan.colours[200]));
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowsHeaders, testing::Values(40u, 52u, 56u, 64u, 66u, 108u, 124u, 300u));

// The missing colour count has to read as 0, which stands for all 16 entries. If the 3 were used,
// the picture would be refused, because its pattern holds indices up to 4 + 3 * 2 = 10.
TEST(Os2Headers, ShortV2HeaderCountsMissingFieldsAsZero)
{
    for (const std::uint32_t size : {16u, 20u, 24u, 32u}) {
        BmpPlan plan = palettized(5, 3, 4);
        plan.info_header_size = size;
        plan.colour_count = 3;  // not in a header shorter than 36 bytes
        const Decoded decoded = decode(make_bmp(plan));
        ASSERT_EQ(decoded.status, LOAD_OK) << size;
        EXPECT_EQ(decoded.image.pixels, plan.pixels) << size;
        EXPECT_EQ(palette_entry(decoded.image, 15), six_bit(plan.colours[15])) << size;
    }
}

TEST(Os2Headers, V1HeaderHasThreeByteEntriesAndUnsignedSides)
{
    for (const std::uint16_t bits : {1, 4, 8}) {
        BmpPlan plan = palettized(7, 3, bits);
        plan.info_header_size = 12;
        const Decoded decoded = decode(make_bmp(plan));
        ASSERT_EQ(decoded.status, LOAD_OK) << bits;
        EXPECT_EQ(decoded.image.pixels, plan.pixels) << bits;
        EXPECT_EQ(palette_entry(decoded.image, plan.colours.size() - 1), six_bit(plan.colours.back()));
    }
    // The 12-byte header stores its sides in 16 unsigned bits. The picture is also the largest
    // that loads: 65535 x 1 is 65535 pixels, and a picture of 65536 is refused.
    BmpPlan wide;
    wide.info_header_size = 12;
    wide.width = 65535;  // 0xFFFF: a negative width under a 32-bit header
    wide.height = 1;
    wide.bits_per_pixel = 1;
    wide.colours = distinct_colours(2);
    const Decoded decoded = decode(make_bmp(wide));
    ASSERT_EQ(decoded.status, LOAD_OK);
    EXPECT_EQ(decoded.image.width, 65535);
}

// This header has no colour count, so the room before the pixels decides. The table starts at 14 +
// 12 = 26 and the pixels at 26 + 5 * 3 + 2 = 43, which leaves 17 bytes, or 5 whole entries of 3.
// Index 4 is then the last one allowed and 5 is corrupt.
TEST(Os2Headers, V1TableEndsWhereThePixelsStart)
{
    BmpPlan plan = palettized(4, 2, 8);
    plan.info_header_size = 12;
    plan.colours = distinct_colours(5);
    plan.gap = 2;  // not a whole entry: the table still has 5
    plan.pixels = {0, 1, 2, 3, 4, 4, 3, 2};
    Decoded decoded = decode(make_bmp(plan));
    ASSERT_EQ(decoded.status, LOAD_OK);
    EXPECT_EQ(decoded.image.pixels, plan.pixels);
    EXPECT_EQ(palette_entry(decoded.image, 4), six_bit(plan.colours[4]));
    EXPECT_EQ(palette_entry(decoded.image, 5), (Bytes{0, 0, 0}));

    plan.pixels[3] = 5;
    EXPECT_EQ(decode(make_bmp(plan)).status, LOAD_CORRUPT);
}

// ---------------------------------------------------------------------------
// Colour tables and the pixel-data offset.

TEST(ColourTable, ShortTableLeavesZeroEntriesAndRefusesIndicesPastIt)
{
    BmpPlan plan = palettized(3, 2, 8);
    plan.colours = distinct_colours(3);
    plan.colour_count = 3;
    plan.pixels = {0, 1, 2, 2, 1, 0};
    // With an offset of 100 even index 0 comes out far past the three entries. The range check
    // therefore has to look at the stored index; on the shifted one it would refuse this whole
    // picture.
    const Decoded decoded = decode(make_bmp(plan), 100);
    ASSERT_EQ(decoded.status, LOAD_OK);
    EXPECT_EQ(decoded.image.pixels, (Bytes{100, 101, 102, 102, 101, 100}));
    EXPECT_EQ(palette_entry(decoded.image, 2), six_bit(plan.colours[2]));
    for (std::size_t i = 3; i < palette_entry_count; ++i) {
        EXPECT_EQ(palette_entry(decoded.image, i), (Bytes{0, 0, 0})) << i;
    }

    plan.pixels[4] = 3;  // checked before the offset is added
    EXPECT_EQ(decode(make_bmp(plan), 100).status, LOAD_CORRUPT);
}

// The extra entries still count for where the table ends, 54 + 300 * 4 = 1254, but are not loaded:
// at 1 bit, entry 2 stays black although the file has a colour for it.
TEST(ColourTable, OversizeTableUsesTheFirstTwoToTheBitsEntries)
{
    for (const std::uint16_t bits : {1, 4, 8}) {
        BmpPlan plan = palettized(4, 2, bits);
        plan.colours = distinct_colours(300);
        plan.colour_count = 300;
        const std::size_t used = std::size_t{1} << bits;
        const Decoded decoded = decode(make_bmp(plan));
        ASSERT_EQ(decoded.status, LOAD_OK) << bits;
        EXPECT_EQ(decoded.image.pixels, plan.pixels);
        EXPECT_EQ(palette_entry(decoded.image, used - 1), six_bit(plan.colours[used - 1]));
        if (used < palette_entry_count) {
            EXPECT_EQ(palette_entry(decoded.image, used), (Bytes{0, 0, 0})) << bits;
        }
    }
}

TEST(ColourTable, CountZeroMeansTwoToTheBits)
{
    BmpPlan plan = palettized(4, 4, 4);
    plan.colour_count = 0;
    const Decoded decoded = decode(make_bmp(plan));
    ASSERT_EQ(decoded.status, LOAD_OK);
    EXPECT_EQ(decoded.image.pixels, plan.pixels);
    EXPECT_EQ(palette_entry(decoded.image, 15), six_bit(plan.colours[15]));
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

// The entries are counted by dividing the room before the pixels: 200 entries and 3 bytes leave
// 803 bytes, and 803 / 4 gives 200. The leftover bytes must not turn into a partly read entry, so
// everything from used on is checked to be black.
TEST_P(ShortTableCountZero, HoldsTheWholeEntriesBeforeThePixels)
{
    const ShortTableCase& c = GetParam();
    BmpPlan plan = palettized(7, 3, c.bits);
    plan.colours = distinct_colours(c.entries);
    plan.colour_count = 0;
    plan.gap = c.gap;
    plan.pixels = index_pattern(7, 3, c.used);
    const Decoded decoded = decode(make_bmp(plan));
    ASSERT_EQ(decoded.status, LOAD_OK);
    EXPECT_EQ(decoded.image.pixels, plan.pixels);
    for (std::size_t i = 0; i < c.used; ++i) {
        EXPECT_EQ(palette_entry(decoded.image, i), six_bit(plan.colours[i])) << i;
    }
    for (std::size_t i = c.used; i < palette_entry_count; ++i) {
        EXPECT_EQ(palette_entry(decoded.image, i), (Bytes{0, 0, 0})) << i;
    }

    // An index past the entries that fit stays corrupt.
    plan.pixels[20] = static_cast<std::uint8_t>(c.used);
    // Index 20 is the last of the 7 x 3 pixels, so the check has to reach the end of the picture.
    // In each case used is below 2^bits, so the first index past the table can still be stored in
    // a pixel.
    EXPECT_EQ(decode(make_bmp(plan)).status, LOAD_CORRUPT);
}

INSTANTIATE_TEST_SUITE_P(Tables, ShortTableCountZero, testing::Values(
    ShortTableCase{"bits8_5_entries", 8, 5, 0, 5},
    ShortTableCase{"bits8_200_entries_and_3_bytes", 8, 200, 3, 200},
    ShortTableCase{"bits4_3_entries_and_2_bytes", 4, 3, 2, 3},
    ShortTableCase{"bits2_3_entries", 2, 3, 0, 3},
    ShortTableCase{"bits1_1_entry_and_1_byte", 1, 1, 1, 1}));

// Three bytes are less than one 4-byte entry, so the table is empty and even index 0 lies past it.
// With width 0 there is no index to check and the empty table does no harm.
TEST(ShortTableCountZero, WithNoWholeEntryOnlyAnEmptyPictureLoads)
{
    BmpPlan plan = palettized(2, 2, 8);
    plan.colours.clear();
    plan.gap = 3;
    plan.pixels = {0, 0, 0, 0};
    EXPECT_EQ(decode(make_bmp(plan)).status, LOAD_CORRUPT);
    plan.width = 0;
    plan.pixels.clear();
    EXPECT_EQ(decode(make_bmp(plan)).status, LOAD_OK);
}

TEST(ShortTableCountZero, ATableOfTheFullLengthIsUsedWhole)
{
    BmpPlan plan = palettized(4, 4, 4);  // 16 entries, then a gap
    plan.gap = 40;
    const Decoded decoded = decode(make_bmp(plan));
    ASSERT_EQ(decoded.status, LOAD_OK);
    EXPECT_EQ(decoded.image.pixels, plan.pixels);
    EXPECT_EQ(palette_entry(decoded.image, 15), six_bit(plan.colours[15]));
}

// Unlike a count of 0, a stated count is not cut down to the room there is. The five entries end
// at 54 + 20 = 74, where the pixels start; a count of 6 would need 78. The same plan with count 5
// loads, so the count alone makes the difference.
TEST(ColourTable, NonzeroCountWhoseTableDoesNotFitIsCorrupt)
{
    for (const std::uint32_t count : {6u, 16u, 256u}) {
        BmpPlan plan = palettized(3, 2, 8);
        plan.colours = distinct_colours(5);
        plan.colour_count = count;
        plan.pixels = {0, 1, 2, 3, 4, 0};
        EXPECT_EQ(decode(make_bmp(plan)).status, LOAD_CORRUPT) << count;
        plan.colour_count = 5;
        EXPECT_EQ(decode(make_bmp(plan)).status, LOAD_OK);
    }
}

TEST(PixelDataOffset, SkipsTheGapBeforeTheRows)
{
    BmpPlan plan = palettized(5, 3, 8);
    plan.gap = 37;
    const Decoded decoded = decode(make_bmp(plan));
    ASSERT_EQ(decoded.status, LOAD_OK);
    EXPECT_EQ(decoded.image.pixels, plan.pixels);
}

TEST(PixelDataOffset, InsideTheHeadersOrACountedTableIsCorrupt)
{
    BmpPlan plan = palettized(2, 2, 4);  // headers end at 54, table at 118
    // The count is written out because a count of 0 would shorten the table instead: at offset 117
    // it would hold (117 - 54) / 4 = 15 entries. With 16 stated, the table needs 54 + 64 = 118,
    // and 117 is one byte short.
    plan.colour_count = 16;
    for (const std::uint32_t offset : {0u, 14u, 53u, 54u, 117u}) {
        Bytes file = make_bmp(plan);
        set_u32(file, pixel_offset_field, offset);
        EXPECT_EQ(decode(file).status, LOAD_CORRUPT) << offset;
    }
    Bytes file = make_bmp(plan);
    set_u32(file, pixel_offset_field, 118);
    EXPECT_EQ(decode(file).status, LOAD_OK);
}

// ---------------------------------------------------------------------------
// RLE streams, on a 4 x 3 picture with 16 colours. Pixels are listed top row
// first; the stream fills the bottom row first.

struct RleCase {
    const char* name;
    std::uint32_t compression;  // 1 RLE8, 2 RLE4
    Bytes stream;
    LoadStatus status;
    Bytes pixels;  // when LOAD_OK
};

void PrintTo(const RleCase& c, std::ostream* out) { *out << c.name; }

class Rle : public testing::TestWithParam<RleCase> {};

TEST_P(Rle, DecodesTheStream)
{
    const RleCase& c = GetParam();
    const Decoded decoded = decode(make_bmp(rle_bmp(c.compression, c.stream)));
    ASSERT_EQ(decoded.status, c.status);
    if (c.status == LOAD_OK) {
        EXPECT_EQ(decoded.image.pixels, c.pixels);
    } else {
        // A stream can fail after whole rows were decoded, as {4, 1, 0, 0} does after the bottom
        // one; none of them may be left in the image.
        EXPECT_TRUE(decoded.image.pixels.empty());
    }
}

// In delta_leaves_index_0 one pixel of 3 is set at the bottom left, then the delta moves 2 right
// and 1 up to x = 3, and the 4 ends the middle row. In absolute_past_the_row_end_is_dropped the
// run starts at x = 2, so 4 and 5 fit; 6, 7, 8 and the padding byte still have to be read over, or
// the next pair would start in the wrong place. A picture ends at 0 1, at an end of line behind
// the top row or at a delta above it; a stream that stops before is truncated.
INSTANTIATE_TEST_SUITE_P(Rle8, Rle, testing::Values(
    RleCase{"encoded_runs", 1,
            {4, 1, 0, 0, 2, 2, 2, 3, 0, 0, 4, 5, 0, 1}, LOAD_OK,
            {5, 5, 5, 5, 2, 2, 3, 3, 1, 1, 1, 1}},
    RleCase{"absolute_runs_padded", 1,
            {0, 3, 7, 8, 9, 0, 1, 6, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1}, LOAD_OK,
            {0, 0, 0, 0, 1, 2, 3, 4, 7, 8, 9, 6}},
    RleCase{"end_of_picture_early", 1, {4, 9, 0, 1}, LOAD_OK,
            {0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9}},
    RleCase{"delta_leaves_index_0", 1,
            {1, 3, 0, 2, 2, 1, 1, 4, 0, 1}, LOAD_OK,
            {0, 0, 0, 0, 0, 0, 0, 4, 3, 0, 0, 0}},
    RleCase{"run_past_the_row_end_is_dropped", 1,
            {3, 1, 3, 2, 0, 0, 9, 3, 0, 1}, LOAD_OK,
            {0, 0, 0, 0, 3, 3, 3, 3, 1, 1, 1, 2}},
    RleCase{"absolute_past_the_row_end_is_dropped", 1,
            {2, 1, 0, 5, 4, 5, 6, 7, 8, 0, 0, 0, 1, 9, 0, 1}, LOAD_OK,
            {0, 0, 0, 0, 9, 0, 0, 0, 1, 1, 4, 5}},
    RleCase{"delta_past_the_row_end_drops_until_end_of_line", 1,
            {0, 2, 9, 1, 2, 3, 0, 0, 1, 4, 0, 1}, LOAD_OK,
            {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    RleCase{"end_of_line_after_the_top_row_ends_the_picture", 1,
            {4, 1, 0, 0, 4, 2, 0, 0, 4, 3, 0, 0}, LOAD_OK,
            {3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}},
    RleCase{"delta_above_the_top_ends_the_picture", 1,
            {4, 1, 0, 2, 0, 5}, LOAD_OK,
            {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
    RleCase{"index_past_the_table", 1, {1, 16, 0, 1}, LOAD_CORRUPT, {}},
    RleCase{"dropped_index_past_the_table_is_harmless", 1,
            {4, 1, 1, 200, 0, 1}, LOAD_OK,
            {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
    RleCase{"ends_before_end_of_picture", 1, {4, 1, 0, 0}, LOAD_TRUNCATED, {}},
    RleCase{"ends_inside_a_pair", 1, {4, 1, 0}, LOAD_TRUNCATED, {}},
    RleCase{"ends_inside_a_delta", 1, {0, 2, 1}, LOAD_TRUNCATED, {}},
    RleCase{"ends_inside_an_absolute_run", 1, {0, 3, 1, 2}, LOAD_TRUNCATED, {}},
    RleCase{"ends_before_the_absolute_run_padding", 1, {0, 3, 1, 2, 3}, LOAD_TRUNCATED, {}}));

// Encoded runs alternate the two nibbles, high one first: 3 times 0x12 is 1 2 1. Absolute runs are
// padded to an even number of bytes, not of pixels: 3 pixels take 2 bytes and need no padding, 5
// pixels take 3 bytes and one more. The last run of absolute_runs_padded has its fifth pixel
// dropped at the row end.
INSTANTIATE_TEST_SUITE_P(Rle4, Rle, testing::Values(
    RleCase{"encoded_runs_alternate_nibbles", 2,
            {3, 0x12, 0, 0, 4, 0x34, 0, 0, 4, 0x55, 0, 1}, LOAD_OK,
            {5, 5, 5, 5, 3, 4, 3, 4, 1, 2, 1, 0}},
    RleCase{"absolute_runs_padded", 2,
            {0, 3, 0x12, 0x30, 1, 0x40, 0, 0, 0, 4, 0xAB, 0xCD, 0, 0, 0, 5, 0x12, 0x34, 0x50, 0x00, 0, 1},
            LOAD_OK,
            {1, 2, 3, 4, 0xA, 0xB, 0xC, 0xD, 1, 2, 3, 4}},
    RleCase{"run_past_the_row_end_is_dropped", 2,
            {3, 0x12, 3, 0x34, 0, 0, 0, 1}, LOAD_OK,
            {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 1, 3}},
    RleCase{"ends_inside_an_absolute_run", 2, {0, 5, 0x12, 0x34, 0x50}, LOAD_TRUNCATED, {}}));

// The delta goes to x = 1 in the middle row, where two pixels of 5 become 21. All pixels the
// stream passes over read 16, so the offset applies to them as well.
TEST(RleIndices, UnsetPixelsAreIndexZeroShiftedLikeEveryOther)
{
    const Decoded decoded = decode(make_bmp(rle_bmp(1, {0, 2, 1, 1, 2, 5, 0, 1})), 16);
    ASSERT_EQ(decoded.status, LOAD_OK);
    EXPECT_EQ(decoded.image.pixels, (Bytes{16, 16, 16, 16, 16, 21, 21, 16, 16, 16, 16, 16}));
}

TEST(RleIndices, Rle4IndexPastTheTableIsCorrupt)
{
    // The pair 2, 0x1C gives the pixels 1 and 12, and a table of 12 entries ends at 11. With a run
    // length of 1 only the high nibble is used, so the 12 is never checked.
    BmpPlan plan = rle_bmp(2, {2, 0x1C, 0, 1});
    plan.colours = distinct_colours(12);
    plan.colour_count = 12;
    EXPECT_EQ(decode(make_bmp(plan)).status, LOAD_CORRUPT);
    plan.pixel_data = {1, 0x1C, 0, 1};  // the low nibble names no pixel
    EXPECT_EQ(decode(make_bmp(plan)).status, LOAD_OK);
}

// ---------------------------------------------------------------------------
// Refusals. Each case also checks that the record is left empty.

struct RefusalCase {
    std::string name;
    Bytes file;
    LoadStatus status;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

// The file is taken by value, so one good file can serve for many damaged cases without being
// changed itself.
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
    // Above 8 bits a table of 2^bits colours would be huge, and at 64 bits the shift in palettized
    // would be undefined, so those files carry a 256-entry table. The true depth is put in
    // afterwards.
    BmpPlan plan = palettized(0, 0, bits <= 8 ? bits : 8);
    plan.width = width;
    plan.height = height;
    plan.bits_per_pixel = bits;
    plan.compression = compression;
    plan.info_header_size = header_size;
    // The 64 zero bytes are far too few for the large sides. Those cases expect LOAD_TOO_LARGE and
    // not LOAD_TRUNCATED, so the size has to be judged before the rows are read.
    plan.pixel_data = Bytes(64, 0);
    return make_bmp(plan);
}

// Meant for sizes up to that of the file; a larger one would append zeros.
Bytes truncated(Bytes file, std::size_t size)
{
    file.resize(size);
    return file;
}

std::vector<RefusalCase> refusal_cases()
{
    const Bytes plain = make_bmp(palettized(5, 3, 8));  // table at 54, rows at 1078
    const std::size_t bits_field = info_header_start + 14;
    // A count of 257 ends the table at 54 + 1028 = 1082, past the rows at 1078. For 0xFFFFFFFF the
    // end must not wrap: in 32 bits, 4 times the count is 0xFFFFFFFC, and adding 54 gives 50,
    // which would seem to fit.
    const std::size_t count_field = info_header_start + 32;
    // A lone B may still become BM and is truncated, while a lone X can't. The sides and their
    // product have separate limits: 0 x 65536 has no pixels but a side too long, and 256 x 256 has
    // short sides but 65536 pixels. INT32_MIN has no positive counterpart in 32 bits, so its
    // height can't simply be negated.
    std::vector<RefusalCase> cases = {
        {"empty", {}, LOAD_TRUNCATED},
        {"lone_B", {'B'}, LOAD_TRUNCATED},
        {"lone_X", {'X'}, LOAD_UNKNOWN_KIND},
        {"BA", {'B', 'A'}, LOAD_UNKNOWN_KIND},
        {"MB_with_headers", with_u16(plain, 0, 0x424D), LOAD_UNKNOWN_KIND},
        {"inside_the_file_header", truncated(plain, 13), LOAD_TRUNCATED},
        {"inside_the_info_header", truncated(plain, 40), LOAD_TRUNCATED},
        {"inside_the_colour_table", truncated(plain, 1000), LOAD_TRUNCATED},
        {"before_the_rows", truncated(plain, 1078), LOAD_TRUNCATED},
        {"inside_the_rows", truncated(plain, 1078 + 8 + 3), LOAD_TRUNCATED},
        {"info_header_size_0", with_u32(plain, info_header_start, 0), LOAD_CORRUPT},
        {"info_header_size_11", with_u32(plain, info_header_start, 11), LOAD_CORRUPT},
        {"info_header_size_13", with_u32(plain, info_header_start, 13), LOAD_CORRUPT},
        {"info_header_size_15", with_u32(plain, info_header_start, 15), LOAD_CORRUPT},
        {"info_header_past_the_pixels", with_u32(plain, info_header_start, 2000), LOAD_CORRUPT},
        {"colour_count_past_the_pixels", with_u32(plain, count_field, 257), LOAD_CORRUPT},
        {"colour_count_of_billions", with_u32(plain, count_field, 0xFFFFFFFF), LOAD_CORRUPT},
        {"bits_3", with_u16(plain, bits_field, 3), LOAD_CORRUPT},
        {"bits_30000", with_u16(plain, bits_field, 30000), LOAD_CORRUPT},
        {"bits_0_uncompressed", file_of(4, 4, 0, 0), LOAD_CORRUPT},
        {"bits_0_os2_v1", file_of(4, 4, 0, 0, 12), LOAD_CORRUPT},
        {"bits_0_jpeg", file_of(4, 4, 0, 4), LOAD_UNSUPPORTED},
        {"bits_0_png", file_of(4, 4, 0, 5), LOAD_UNSUPPORTED},
        {"bits_64", file_of(4, 4, 64), LOAD_UNSUPPORTED},
        {"bits_64_bit_fields", file_of(4, 4, 64, 3), LOAD_UNSUPPORTED},
        {"bit_fields_at_8_bits", file_of(4, 4, 8, 3), LOAD_UNSUPPORTED},
        {"bit_fields_at_24_bits", file_of(4, 4, 24, 3), LOAD_UNSUPPORTED},
        {"alpha_bit_fields_at_8_bits", file_of(4, 4, 8, 6), LOAD_UNSUPPORTED},
        {"huffman_os2_v2", file_of(4, 4, 1, 3, 64), LOAD_UNSUPPORTED},
        {"huffman_os2_v2_at_16_bits", file_of(4, 4, 16, 3, 64), LOAD_UNSUPPORTED},
        {"alpha_bit_fields_os2_v2", file_of(4, 4, 32, 6, 20), LOAD_UNSUPPORTED},
        {"rle24_os2_v2", file_of(4, 4, 24, 4, 64), LOAD_UNSUPPORTED},
        {"jpeg_at_24_bits", file_of(4, 4, 24, 4), LOAD_UNSUPPORTED},
        {"png_at_32_bits", file_of(4, 4, 32, 5), LOAD_UNSUPPORTED},
        {"unknown_compression", file_of(4, 4, 8, 99), LOAD_UNSUPPORTED},
        {"rle8_at_4_bits", file_of(4, 4, 4, 1), LOAD_CORRUPT},
        {"rle8_at_24_bits", file_of(4, 4, 24, 1), LOAD_CORRUPT},
        {"rle4_at_8_bits", file_of(4, 4, 8, 2), LOAD_CORRUPT},
        {"rle8_top_down", file_of(4, -4, 8, 1), LOAD_CORRUPT},
        {"rle4_top_down", file_of(4, -4, 4, 2), LOAD_CORRUPT},
        {"negative_width", file_of(-1, 1), LOAD_TOO_LARGE},
        {"width_65536", file_of(65536, 1), LOAD_TOO_LARGE},
        {"height_65536_width_0", file_of(0, 65536), LOAD_TOO_LARGE},
        {"height_minus_65536", file_of(1, -65536), LOAD_TOO_LARGE},
        {"height_most_negative", file_of(1, INT32_MIN), LOAD_TOO_LARGE},
        {"pixels_65536", file_of(256, 256), LOAD_TOO_LARGE},
        {"os2_v1_pixels_65536", file_of(256, 256, 8, 0, 12), LOAD_TOO_LARGE},
        {"rle_pixels_65536", file_of(4096, 16, 8, 1), LOAD_TOO_LARGE},
    };
    BmpPlan bad_index = palettized(3, 2, 4);
    bad_index.colours = distinct_colours(12);
    bad_index.colour_count = 12;
    // Index 11 is the last entry of the table and passes; the 12 behind it is the one that causes
    // the refusal.
    bad_index.pixels = {0, 11, 12, 1, 2, 3};
    cases.push_back({"index_past_the_table", make_bmp(bad_index), LOAD_CORRUPT});
    BmpPlan no_table = palettized(3, 2, 8);
    no_table.info_header_size = 12;
    no_table.colours.clear();
    cases.push_back({"os2_v1_without_a_table", make_bmp(no_table), LOAD_CORRUPT});
    // Pictures that need bytes past max_bmp_extent: refused from the
    // header alone, however much of the file is there.
    const Bytes small = make_bmp(standard_bmp(4, 1, {1, 2, 3, 4}));
    cases.push_back({"pixel_data_past_the_extent",
                     with_u32(small, 10, static_cast<std::uint32_t>(max_bmp_extent) + 1), LOAD_TOO_LARGE});
    // The pixel offset is raised as well, since a header that reaches past the pixels would be
    // LOAD_CORRUPT. Here 14 + 0x7FFFFFFF stays below 0xFFFFFFFF, so only the extent is left to
    // refuse it.
    cases.push_back({"info_header_past_the_extent",
                     with_u32(with_u32(small, 14, 0x7FFFFFFF), 10, 0xFFFFFFFF), LOAD_TOO_LARGE});
    BmpPlan endless = standard_bmp(4, 1, {});
    endless.compression = 1;
    // Each delta is 4 bytes and leaves the position where it is, so the picture never ends. The
    // deltas alone come within 3 bytes of max_bmp_extent, and the headers and table before them
    // push the stream over it.
    for (std::size_t i = 0; i < max_bmp_extent / 4; ++i) {
        endless.pixel_data.insert(endless.pixel_data.end(), {0, 2, 0, 0});  // moves by nothing
    }
    cases.push_back({"rle_stream_past_the_extent", make_bmp(endless), LOAD_TOO_LARGE});
    return cases;
}

class Refusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, GiveTheirStatusAndLeaveTheImageEmpty)
{
    // Filled with other values beforehand, so the test sees decode_bmp clear them. The decode
    // helper starts from an empty image and could not show that.
    IndexedImage image;
    image.width = 9;
    image.height = 9;
    image.pixels.assign(81, 7);
    image.palette.assign(palette_block_size, 7);
    EXPECT_EQ(decode_bmp(GetParam().file, image), GetParam().status);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_TRUE(image.palette.empty());
}

// GoogleTest makes these names part of the test names, so they have to be unique and keep to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Refusals, testing::ValuesIn(refusal_cases()),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// All three have exactly 65535 pixels, 255 x 257 included, one less than the refused 256 x 256.
TEST(DataModel, AcceptsTheLargestPictures)
{
    for (const auto& [width, height] : {std::pair{65535, 1}, std::pair{1, 65535}, std::pair{255, 257}}) {
        BmpPlan plan = palettized(width, height, 1);
        const Decoded decoded = decode(make_bmp(plan));
        ASSERT_EQ(decoded.status, LOAD_OK) << width << " x " << height;
        EXPECT_EQ(decoded.image.pixels, plan.pixels);
    }
}

// ---------------------------------------------------------------------------
// Any prefix of a file decodes as LOAD_TRUNCATED or exactly as the whole file.

std::vector<std::pair<std::string, Bytes>> prefix_files()
{
    BmpPlan os2 = palettized(5, 2, 4);
    os2.info_header_size = 12;
    BmpPlan v5 = palettized(3, -3, 2);
    v5.info_header_size = 124;
    v5.gap = 6;
    BmpPlan bad_index = palettized(3, 3, 8);
    bad_index.colours = distinct_colours(4);
    bad_index.colour_count = 4;
    // The 4 in the middle is past the table of 4, so the whole file is corrupt. Its prefixes may
    // say the same or be truncated, but must not load.
    bad_index.pixels = {0, 1, 2, 3, 4, 0, 0, 0, 0};
    BmpPlan short_table = palettized(3, 2, 8);
    short_table.colours = distinct_colours(6);
    // The table length has to come from the pixel offset in the header. If it came from the bytes
    // at hand, a cut file would seem to have a shorter table and could be called corrupt.
    short_table.gap = 2;
    short_table.pixels = {0, 5, 1, 4, 2, 3};
    return {
        {"bits1", make_bmp(palettized(9, 3, 1))},
        {"bits8_standard", make_bmp(standard_bmp(3, 2, {1, 2, 3, 4, 5, 6}))},
        {"os2_v1_bits4", make_bmp(os2)},
        {"v5_top_down_gap", make_bmp(v5)},
        {"bad_index", make_bmp(bad_index)},
        {"rle8_delta_and_eol", make_bmp(rle_bmp(1, {0, 3, 1, 2, 3, 0, 0, 2, 1, 1, 2, 7, 0, 0, 4, 9, 0, 0}))},
        {"rle4_absolute", make_bmp(rle_bmp(2, {0, 5, 0x12, 0x34, 0x50, 0, 0, 1}))},
        {"rle24", file_of(4, 4, 24, 4, 64)},
        {"short_table_count_0", make_bmp(short_table)},
    };
}

TEST(Prefixes, DecodeAsTruncatedOrAsTheWholeFile)
{
    for (const auto& [name, file] : prefix_files()) {
        const Decoded whole = decode(file);
        for (std::size_t size = 0; size < file.size(); ++size) {
            const Decoded part = decode(truncated(file, size));
            // Prefixes that get past this are those with all the needed bytes: files cut in the
            // padding of their last row, or refused for something that stands in the part still
            // there, such as the compression of rle24.
            if (part.status == LOAD_TRUNCATED) {
                continue;
            }
            ASSERT_EQ(part.status, whole.status) << name << " cut at " << size;
            EXPECT_EQ(part.image.pixels, whole.image.pixels) << name << " cut at " << size;
            EXPECT_EQ(part.image.palette, whole.image.palette) << name << " cut at " << size;
        }
    }
}

}  // namespace
