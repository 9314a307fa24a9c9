/*
 * Checks the bytes that encode_bmp writes for indexed pictures: headers, colour table, and rows
 * packed bottom-up. Each test makes an image, and serialized encodes a view of it with a chosen
 * table size. Expected values are worked out by hand or by stored_pixel, which unpacks the rows
 * without the decoder, so that a mistake shared by writer and reader cannot hide. Two tests then
 * decode the bytes as well and compare the result with the image they started from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/bmp/bmp_encode.h"
#include "bmp2cbm/bmp2cbm.hpp"
#include "bmp2cbm/loader/loader.h"
#include "support/bmp_builder.h"
#include "support/bmp_fields.h"
#include "support/bytes.h"
#include "support/indexed.h"
#include "support/print_reason.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

// table_size is the number of palette entries offered to the writer, which settles the pixel
// depth. A refusal is recorded as a failure and the bytes are returned all the same, so callers
// check the size before reading far into them.
Bytes serialized(const IndexedImage& image, std::size_t table_size)
{
    Bytes bytes;
    EXPECT_EQ(encode_bmp(view_of(image, table_size), bytes), Reason::ok);
    return bytes;
}

TEST(BmpWriter, WritesHeadersTableAndPaddedRowsBottomUp)
{
    IndexedImage image = indexed_image(3, 2, {0, 1, 1,
                                        1, 0, 0});
    const Bytes entries{63, 32, 1, 0, 31, 62};
    std::copy(entries.begin(), entries.end(), image.palette.begin());
    // The table ends at 14 + 40 + 2 x 4 = 62, where the pixels start, and two rows of 4 bytes make
    // 70. The first entry, 63, 32, 1, widens to 255, 130, 4 and is stored with blue first. The
    // lower row 1, 0, 0 comes before the upper row 0, 1, 1.
    EXPECT_EQ(serialized(image, 2), (Bytes{
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,          // file header
        40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0,         // size, width, height, planes, bits
        0, 0, 0, 0, 8, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0,  // compression, image size, resolution
        2, 0, 0, 0, 0, 0, 0, 0,                                  // colour count, important colours
        4, 130, 255, 0, 251, 125, 0, 0,                          // blue, green, red, 0
        0b1000'0000, 0, 0, 0,                                    // bottom row, 1 bit a pixel, padded
        0b0110'0000, 0, 0, 0}));
}

TEST(BmpWriter, WidensComponentsSoThat63Becomes255)
{
    const Bytes six_bits{0, 1, 15, 16, 31, 32, 47, 48, 62, 63};
    // Each value is v << 2 | v >> 4, the top two bits repeated below. The inputs sit on both sides
    // of each step of v >> 4: 15 gives 60 + 0, 16 gives 64 + 1.
    const Bytes eight_bits{0, 4, 60, 65, 125, 130, 190, 195, 251, 255};
    IndexedImage image = indexed_image(1, 1, {0});
    for (std::size_t i = 0; i < six_bits.size(); ++i) {
        image.palette[3 * i] = image.palette[3 * i + 1] = image.palette[3 * i + 2] = six_bits[i];
    }
    const Bytes bytes = serialized(image, six_bits.size());
    for (std::size_t i = 0; i < six_bits.size(); ++i) {
        EXPECT_EQ(table_colour(bytes, i), (Rgb{eight_bits[i], eight_bits[i], eight_bits[i]})) << i;
    }
}

// The bits per pixel follow the table's size: 1 up to 2 entries, 4 up to
// 16, else 8; the table holds exactly those entries. Each row holds its
// pixels from the most significant bits on, and every bit behind them up to
// the multiple of 4 bytes is zero.
struct DepthCase {
    std::size_t table_size;
    unsigned bits;
};

class PixelDepth : public testing::TestWithParam<DepthCase> {};

// Pixel x of a row stored at bits per pixel, read without the decoder.
unsigned stored_pixel(const Bytes& row, std::size_t x, unsigned bits)
{
    const std::size_t bit = x * bits;
    // Depths of 1, 4 and 8 divide a byte evenly, so a pixel never straddles two. At 4 bits pixel 3
    // starts at bit 12, which is byte 1 with a shift of 0, the low half.
    return row[bit / 8] >> (8 - bits - bit % 8) & ((1u << bits) - 1);
}

TEST_P(PixelDepth, FollowsTheTableSizeAndPacksRowsFromTheTopBits)
{
    const auto [table_size, bits] = GetParam();
    // The widths lie around the points where a row grows by 4 bytes: 32 and 33 at 1 bit, 8 and 9
    // at 4 bits, 4 and 5 at 8 bits.
    for (const std::uint16_t width : {1, 2, 3, 4, 5, 7, 8, 9, 15, 31, 32, 33, 65}) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        const std::uint16_t height = 3;
        Bytes pixels(std::size_t{width} * height);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // The remainder keeps every index inside the table, as a picture for this table size
            // needs.
            pixels[i] = static_cast<std::uint8_t>((i * 7 + i / width) % table_size);
        }
        const IndexedImage image = indexed_image(width, height, pixels);
        const Bytes bytes = serialized(image, table_size);
        const BmpFields f = bmp_fields(bytes);
        // Rounds the bits of a row up to whole groups of 32: 33 pixels at 1 bit take 8 bytes, 5
        // pixels at 4 bits take 4.
        const std::size_t stride = (std::size_t{width} * bits + 31) / 32 * 4;
        EXPECT_EQ(f.bits_per_pixel, bits);
        EXPECT_EQ(f.colour_count, table_size);
        EXPECT_EQ(f.pixel_offset, 54 + 4 * table_size);
        EXPECT_EQ(f.image_size, height * stride);
        // Has to stop the test on a mismatch, since the row copies below would otherwise run past
        // the end of the bytes.
        ASSERT_EQ(bytes.size(), f.pixel_offset + height * stride);
        EXPECT_EQ(f.file_size, bytes.size());
        for (std::size_t row = 0; row < height; ++row) {
            const std::size_t start = f.pixel_offset + (height - 1 - row) * stride;
            const Bytes stored(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                               bytes.begin() + static_cast<std::ptrdiff_t>(start + stride));
            for (std::size_t x = 0; x < width; ++x) {
                ASSERT_EQ(stored_pixel(stored, x, bits), image.pixels[row * width + x]) << row << ", " << x;
            }
            // Looks at the pixel slots behind the width: 5 pixels at 4 bits leave slots 5 to 7 of
            // 8.
            for (std::size_t x = width; x < stride * 8 / bits; ++x) {
                ASSERT_EQ(stored_pixel(stored, x, bits), 0u) << "padding of row " << row << " at " << x;
            }
        }
        IndexedImage decoded;
        ASSERT_EQ(decode_bmp(bytes, decoded), Reason::ok);
        EXPECT_EQ(decoded.pixels, image.pixels);
        // Only the entries that were written can come back, so the comparison ends at the table
        // size.
        EXPECT_TRUE(std::equal(decoded.palette.begin(), decoded.palette.begin() + 3 * table_size,
                               image.palette.begin()));
    }
}

INSTANTIATE_TEST_SUITE_P(TableSizes, PixelDepth, testing::Values(
    DepthCase{1, 1}, DepthCase{2, 1}, DepthCase{3, 4}, DepthCase{15, 4}, DepthCase{16, 4}, DepthCase{17, 8},
    DepthCase{255, 8}, DepthCase{256, 8}),
    [](const auto& info) { return "Entries" + std::to_string(info.param.table_size); });

TEST(BmpWriter, AFull256EntryTableGivesTheStandardLayout)
{
    // The standard layout is what every reader takes, so the decoder reads
    // the picture back as it was.
    Bytes pixels(5 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i * 13);
    }
    IndexedImage image = indexed_image(5, 4, pixels);
    for (std::size_t i = 0; i < palette_block_size; ++i) {
        // The remainder keeps components within six bits, so widening and reducing them gives the
        // same value back and the whole palette can be compared.
        image.palette[i] = static_cast<std::uint8_t>(i * 5 % 64);
    }
    const Bytes bytes = serialized(image, 256);
    const BmpFields f = bmp_fields(bytes);
    EXPECT_EQ(f.pixel_offset, 1078u);
    EXPECT_EQ(f.colour_count, 256u);
    IndexedImage decoded;
    ASSERT_EQ(decode_bmp(bytes, decoded), Reason::ok);
    EXPECT_EQ(decoded.width, 5);
    EXPECT_EQ(decoded.height, 4);
    EXPECT_EQ(decoded.pixels, image.pixels);
    EXPECT_EQ(decoded.palette, image.palette);
}

TEST(BmpWriter, APictureWithoutPixelsGetsOneBlackEntryForAnEmptyTable)
{
    // A colour count of 0 would mean 256 entries.
    IndexedImage image = indexed_image(7, 0, {});
    // A component other than 0 shows that the entry written is black by rule and not copied from
    // the palette.
    image.palette[0] = 40;
    const Bytes bytes = serialized(image, 0);
    ASSERT_EQ(bytes.size(), 58u);
    const BmpFields f = bmp_fields(bytes);
    EXPECT_EQ(f.width, 7);
    EXPECT_EQ(f.height, 0);
    EXPECT_EQ(f.colour_count, 1u);
    EXPECT_EQ(f.bits_per_pixel, 1);
    EXPECT_EQ(f.pixel_offset, 58u);
    EXPECT_EQ(f.image_size, 0u);
    EXPECT_EQ(table_colour(bytes, 0), (Rgb{0, 0, 0}));
}


TEST(BmpWriter, AComponentBehindTheTableIsNotLookedAt)
{
    Bytes bytes;
    // A table of one entry covers components 0 to 2. Component 3 is the first one behind it, and
    // its 200 is above the six-bit limit of 63, yet the picture is still accepted.
    EXPECT_EQ(encode_bmp(view_of(with_component(3, 200), 1), bytes), Reason::ok);
}

}  // namespace
