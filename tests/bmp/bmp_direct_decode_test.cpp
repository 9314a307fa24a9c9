// Direct-colour BMP pictures: 24 bits, 16 and 32 bits in their default
// layouts and with bit-field masks, each pixel widened to 8-bit samples and
// then indexed by the shared palette rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/bmp/bmp_decode_internal.h"
#include "bmp2cbm/loader/loader.h"
#include "support/bmp_builder.h"
#include "support/bytes.h"
#include "support/indexed.h"
#include "support/prefixes.h"
#include "support/print_reason.h"

using namespace bmp2cbm;

namespace {

using Pixels = std::vector<std::uint32_t>;

// The BMP file header keeps the offset of the pixel data as a 32-bit number in bytes 10 to 13.
// with_offset overwrites that number.
constexpr std::size_t pixel_offset_field = 10;

// A direct-colour picture of the pixel values given (as stored: 0xRRGGBB at
// 24 bits), top row first.
BmpPlan direct_bmp(std::int32_t width, std::int32_t height, std::uint16_t bits, const Pixels& pixels)
{
    BmpPlan plan;
    plan.width = width;
    plan.height = height;
    plan.bits_per_pixel = bits;
    // The signed height goes on to direct_rows, so a negative one, which marks a top-down file,
    // lays out the rows to match. The pixel list stays top row first either way, which lets one
    // list serve both row orders.
    plan.pixel_data = direct_rows(width, height, bits, pixels);
    return plan;
}

// Builds on direct_bmp, then adds the masks and the header size. The pixel values have to be laid
// out for the masks already, since nothing here moves their bits.
BmpPlan bit_fields_bmp(std::int32_t width, std::int32_t height, std::uint16_t bits, const Pixels& pixels,
                       std::vector<std::uint32_t> masks, std::uint32_t header_size = 40)
{
    BmpPlan plan = direct_bmp(width, height, bits, pixels);
    // Compression 6 announces four masks, alpha included, behind a 40-byte header; 3 announces bit
    // fields in every other case. Four masks with a 124-byte header therefore get 3, because a
    // header that long has room for the alpha mask itself. The count has to be taken before masks
    // is moved from below.
    plan.compression = masks.size() == 4 && header_size == 40 ? 6 : 3;
    plan.info_header_size = header_size;
    plan.masks = std::move(masks);
    return plan;
}

// Decodes a file to samples and records a failure if the reason is not the expected one. It uses
// EXPECT because the ASSERT macros only work in functions returning void, so the caller gets the
// samples even after a failure and has to check their size before indexing.
DirectSamples samples_of(const Bytes& file, Reason expected = Reason::ok)
{
    DirectSamples samples;
    EXPECT_EQ(decode_bmp_samples(file, samples), expected);
    return samples;
}

// The 6-bit colour of pixel i of a decoded picture.
Bytes colour_at(const IndexedImage& image, std::size_t i)
{
    // The palette is a flat run of bytes, three to an entry, so index 5 starts at byte 15.
    const auto entry = image.palette.begin() + 3 * image.pixels[i];
    return Bytes(entry, entry + 3);
}

// ---------------------------------------------------------------------------
// Kinds and layouts: each file's 8-bit samples, and the picture they give.

struct KindCase {
    // Becomes part of the test's name, so it must be unique in the list and made of letters,
    // digits and underscores only.
    const char* name;
    BmpPlan plan;
    Bytes rgb;  // the samples expected, top row first
};

// GoogleTest finds this overload by the type of its argument and prints the name when a case
// fails, instead of dumping the bytes of the record.
void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

// Takes the plan by value, so a shared plan such as rgb24 in kind_cases stays as it was for the
// next case.
BmpPlan with_header(BmpPlan plan, std::uint32_t size)
{
    plan.info_header_size = size;
    return plan;
}

// The number of entries written and the count declared in the header are set apart, so that a
// table can be present while the header says 0. The samples expected do not change, since
// direct-colour pixels never refer to the table.
BmpPlan with_colour_table(BmpPlan plan, std::size_t entries, std::uint32_t count)
{
    plan.colours = distinct_colours(entries);
    plan.colour_count = count;
    return plan;
}

// 3 x 2 pictures of six colours.
const Pixels rgb24_pixels{0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000};
// Samples run red, green, blue: 0x123456 gives 0x12, 0x34, 0x56.
const Bytes rgb24_samples{255, 0, 0, 0, 255, 0, 0, 0, 255, 0x12, 0x34, 0x56, 255, 255, 255, 0, 0, 0};

// 5-5-5: the top bit is unused; 0x4210 is 16 in each field, widened to 132.
const Pixels rgb555_pixels{0x7C00, 0x03E0, 0x001F, 0x4210, 0xFFFF, 0x8001};
// The last pixel, 0x8001, has the top bit set and blue 1. The top bit drops out, and 00001
// repeated to eight bits is 00001000, which is 8.
const Bytes rgb555_samples{255, 0, 0, 0, 255, 0, 0, 0, 255, 132, 132, 132, 255, 255, 255, 0, 0, 8};

// 5-6-5: green 1 widens to 4, 32 to 130.
const Pixels rgb565_pixels{0xF800, 0x07E0, 0x001F, 0x0020, 0x0400, 0x0841};
// The last pixel, 0x0841, holds red 1, green 2 and blue 1. Five bits 00001 and six bits 000010
// both repeat to 00001000, so all three samples are 8.
const Bytes rgb565_samples{255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 4, 0, 0, 130, 0, 8, 8, 8};

// 8-8-8 in the low 24 bits, the top byte unused.
const Pixels rgb888_pixels{0xFFFF0000, 0x0000FF00, 0x800000FF, 0x00123456, 0x7FFFFFFF, 0x01000000};

// Red in the top byte, green in bits 4 to 11, blue in bits 16 to 23.
const Pixels unusual_order_pixels{0xFF000000, 0x00000FF0, 0x00FF0000, 0x12560340, 0xFFFF0FF0, 0x0000000F};

// 2-3-1 bits: red 0..3 is v x 85, green v << 5 | v << 2 | v >> 1, blue 0 or 255.
const Pixels rgb231_pixels{0x30, 0x0E, 0x01, 0x10, 0x04, 0x3F};
// Pixel 0x10 has red 1, giving 85. Pixel 0x04 has green 2, giving 64 | 8 | 1 = 73.
const Bytes rgb231_samples{255, 0, 0, 0, 255, 0, 0, 0, 255, 85, 0, 0, 0, 73, 0, 255, 255, 255};

// 10-10-10 with a 2-bit alpha: the top 8 bits of each field are kept.
const Pixels rgb1010102_pixels{0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000, 0x20140002, 0x00000000};
// In 0x20140002 red is 513, green 256 and blue 2; dropping the low two bits leaves 0x80, 0x40 and
// 0. The fourth pixel, 0xC0000000, has only alpha bits and so comes out black.
const Bytes rgb1010102_samples{255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0x80, 0x40, 0x00, 0, 0, 0};

// 4-4-4 with 4 bits of alpha on top: v x 17.
const Pixels rgb4444_pixels{0xFF00, 0xF0F0, 0x000F, 0x0123, 0xFFFF, 0x0000};
// 0x0123 has 1, 2 and 3 in its fields, giving 17, 34 and 51. The alpha bits vary from pixel to
// pixel and must leave no trace in the samples.
const Bytes rgb4444_samples{255, 0, 0, 0, 255, 0, 0, 0, 255, 17, 34, 51, 255, 255, 255, 0, 0, 0};

const std::vector<std::uint32_t> masks_565{0xF800, 0x07E0, 0x001F};
// The same layout as the default at 32 bits, so bits32_default and bits32_default_fields share
// their pixels and their samples.
const std::vector<std::uint32_t> masks_888{0x00FF0000, 0x0000FF00, 0x000000FF};

// Several files share one list of samples on purpose: a change of row order, header size, colour
// table or mask layout must not alter the picture. The cases in rgb24_samples, for instance, reach
// the same six colours from 24-bit and from 32-bit pixels.
std::vector<KindCase> kind_cases()
{
    const BmpPlan rgb24 = direct_bmp(3, 2, 24, rgb24_pixels);
    return {
        {"bits24", rgb24, rgb24_samples},
        {"bits24_top_down", direct_bmp(3, -2, 24, rgb24_pixels), rgb24_samples},
        {"bits24_os2_v1", with_header(rgb24, 12), rgb24_samples},
        {"bits24_os2_v2_16", with_header(rgb24, 16), rgb24_samples},
        {"bits24_os2_v2_64", with_header(rgb24, 64), rgb24_samples},
        {"bits24_v5", with_header(rgb24, 124), rgb24_samples},
        {"bits24_colour_table_skipped", with_colour_table(rgb24, 256, 256), rgb24_samples},
        {"bits24_colour_table_count_0_skipped", with_colour_table(rgb24, 7, 0), rgb24_samples},
        {"bits24_oversize_colour_table_skipped", with_colour_table(rgb24, 300, 300), rgb24_samples},
        {"bits16_default", direct_bmp(3, 2, 16, rgb555_pixels), rgb555_samples},
        {"bits16_default_os2_v1", with_header(direct_bmp(3, 2, 16, rgb555_pixels), 12), rgb555_samples},
        {"bits16_default_top_down", direct_bmp(3, -2, 16, rgb555_pixels), rgb555_samples},
        {"bits16_default_fields", bit_fields_bmp(3, 2, 16, rgb555_pixels, {0x7C00, 0x03E0, 0x001F}),
         rgb555_samples},
        {"bits16_565", bit_fields_bmp(3, 2, 16, rgb565_pixels, masks_565), rgb565_samples},
        {"bits16_565_top_down", bit_fields_bmp(3, -2, 16, rgb565_pixels, masks_565), rgb565_samples},
        {"bits16_565_colour_table_skipped", with_colour_table(bit_fields_bmp(3, 2, 16, rgb565_pixels, masks_565),
                                                              256, 256),
         rgb565_samples},
        {"bits16_565_v52", bit_fields_bmp(3, 2, 16, rgb565_pixels, masks_565, 52), rgb565_samples},
        {"bits16_565_v4", bit_fields_bmp(3, 2, 16, rgb565_pixels, masks_565, 108), rgb565_samples},
        {"bits16_231", bit_fields_bmp(3, 2, 16, rgb231_pixels, {0x30, 0x0E, 0x01}), rgb231_samples},
        {"bits16_4444_v5", bit_fields_bmp(3, 2, 16, rgb4444_pixels, {0x0F00, 0x00F0, 0x000F, 0xF000}, 124),
         rgb4444_samples},
        {"bits32_default", direct_bmp(3, 2, 32, rgb888_pixels), rgb24_samples},
        {"bits32_default_fields", bit_fields_bmp(3, 2, 32, rgb888_pixels, masks_888), rgb24_samples},
        {"bits32_unusual_order", bit_fields_bmp(3, 2, 32, unusual_order_pixels,
                                                {0xFF000000, 0x00000FF0, 0x00FF0000}),
         rgb24_samples},
        {"bits32_unusual_order_v56", bit_fields_bmp(3, 2, 32, unusual_order_pixels,
                                                    {0xFF000000, 0x00000FF0, 0x00FF0000, 0x0000000F}, 56),
         rgb24_samples},
        {"bits32_1010102_v5", bit_fields_bmp(3, 2, 32, rgb1010102_pixels,
                                             {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}, 124),
         rgb1010102_samples},
        {"bits32_alpha_bit_fields", bit_fields_bmp(3, 2, 32, rgb888_pixels, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
         rgb24_samples},
        // The alpha mask is not used, so it may overlap the colours.
        {"bits32_alpha_bit_fields_overlapping", bit_fields_bmp(3, 2, 32, rgb888_pixels,
                                                                {0xFF0000, 0xFF00, 0xFF, 0xFFFFFFFF}),
         rgb24_samples},
    };
}

class DirectKinds : public testing::TestWithParam<KindCase> {};

// Width and height are compared with 3 and 2 for the top-down files as well, although their header
// stores -2: the decoder reports the height without its sign and the samples top row first.
TEST_P(DirectKinds, GiveTheirSamples)
{
    const DirectSamples samples = samples_of(make_bmp(GetParam().plan));
    EXPECT_EQ(samples.width, 3);
    EXPECT_EQ(samples.height, 2);
    EXPECT_EQ(samples.rgb, GetParam().rgb);
}

// Checks decode_bmp against the samples listed for decode_bmp_samples, so the two decoders are
// held to the same colours. The ASSERTs come first because the loop indexes six pixels.
TEST_P(DirectKinds, GiveThePictureOfTheirSamplesReducedToSixBits)
{
    IndexedImage image;
    ASSERT_EQ(decode_bmp(make_bmp(GetParam().plan), image), Reason::ok);
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    ASSERT_EQ(image.pixels.size(), 6u);
    const Bytes& rgb = GetParam().rgb;
    for (std::size_t i = 0; i < 6; ++i) {
        const Bytes expected{to_6_bits(rgb[3 * i]), to_6_bits(rgb[3 * i + 1]), to_6_bits(rgb[3 * i + 2])};
        EXPECT_EQ(colour_at(image, i), expected) << "pixel " << i;
    }
    // The palette lists the distinct colours in ascending order of their key.
    const std::size_t used = 1u + *std::max_element(image.pixels.begin(), image.pixels.end());
    // Each entry is compared with the one before it. The strict comparison rules out a colour
    // listed twice as well as a wrong order. Entries above the highest index in use are left
    // alone.
    for (std::size_t k = 1; k < used; ++k) {
        const auto key = [&image](std::size_t e) {
            // Six bits to a component make an 18-bit key with red on top: (63, 0, 0) gives 258048
            // and (0, 63, 0) gives 4032, so red sorts behind green.
            return image.palette[3 * e] << 12 | image.palette[3 * e + 1] << 6 | image.palette[3 * e + 2];
        };
        EXPECT_LT(key(k - 1), key(k)) << "entry " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, DirectKinds, testing::ValuesIn(kind_cases()),
                         [](const testing::TestParamInfo<KindCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Widening: every width of field from 1 to 16 bits, against the bits
// written out and repeated.

std::uint8_t repeated_bits(std::uint32_t v, unsigned bits)
{
    // Fields of eight bits or more keep their top eight: a 10-bit 513 becomes 513 >> 2 = 128, and
    // an 8-bit value passes through unshifted.
    if (bits >= 8) {
        return static_cast<std::uint8_t>(v >> (bits - 8));
    }
    // Narrow fields are written out as text and repeated, a different route from shifting, so the
    // expectation is independent arithmetic. The value 5 in 3 bits gives 101101101, cut to
    // 10110110, which is 182. The width must be at least 1, or the pattern would never grow and
    // the loop never end.
    std::string pattern;
    while (pattern.size() < 8) {
        // Testing before decrementing visits bits - 1 down to 0 and stops there, which a plain b
        // >= 0 could not do with an unsigned counter.
        for (unsigned b = bits; b-- > 0;) {
            pattern += (v >> b & 1) != 0 ? '1' : '0';
        }
    }
    return static_cast<std::uint8_t>(std::stoul(pattern.substr(0, 8), nullptr, 2));
}

TEST(Widening, RepeatsTheBitsOfNarrowFieldsAndKeepsTheTopOfWideOnes)
{
    // Sixteen bits is the widest that fits the layout here: shifted up by 8, the red mask is then
    // 0xFFFF00, clear of the two single-bit masks below it.
    for (unsigned bits = 1; bits <= 16; ++bits) {
        const std::uint32_t top = (1u << bits) - 1;
        // Every value fits the field, even at 1 bit, where the list becomes 0, 1, 1, 0, 0, 1. At 4
        // bits it is 0, 1, 15, 7, 5, 3, a mix of solid and alternating bit patterns.
        const Pixels values{0, 1, top, top / 2, top / 3, (top / 5) | 1};
        // Red at bit 8 upwards, green and blue one bit each below.
        Pixels pixels;
        for (const std::uint32_t v : values) {
            // 0x81 sets both the green bit and the blue bit, so these two samples have to be 255
            // whatever the width and value of red.
            pixels.push_back(v << 8 | 0x81);
        }
        const BmpPlan plan = bit_fields_bmp(6, 1, 32, pixels, {top << 8, 0x80, 0x01});
        const DirectSamples samples = samples_of(make_bmp(plan));
        ASSERT_EQ(samples.rgb.size(), 18u) << bits;
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Converted to int because GoogleTest would print a byte as a character.
            EXPECT_EQ(int{samples.rgb[3 * i]}, int{repeated_bits(values[i], bits)})
                << bits << " bits, value " << values[i];
            EXPECT_EQ(samples.rgb[3 * i + 1], 255);
            EXPECT_EQ(samples.rgb[3 * i + 2], 255);
        }
    }
}

// ---------------------------------------------------------------------------
// Masks that contradict themselves, and other refusals.

struct DirectRefusal {
    std::string name;
    Bytes file;
    Reason reason;
};

void PrintTo(const DirectRefusal& c, std::ostream* out) { *out << c.name; }

// A 2 x 2 picture whose pixel values do not matter, since the cases are about the masks and sizes.
// Behind a 40-byte header, three masks end at byte 14 + 40 + 12 = 66 and four at byte 70.
Bytes masked(std::uint16_t bits, std::vector<std::uint32_t> masks, std::uint32_t header_size = 40)
{
    return make_bmp(bit_fields_bmp(2, 2, bits, {1, 2, 3, 4}, std::move(masks), header_size));
}

Bytes with_offset(Bytes file, std::uint32_t offset)
{
    // Only the number in the header changes; the pixel data stays where it was, so the header now
    // points elsewhere.
    set_u32(file, pixel_offset_field, offset);
    return file;
}

std::vector<DirectRefusal> direct_refusals()
{
    // This file is 74 bytes long: 66 up to the end of the masks, then two rows of 4 bytes without
    // padding. Cutting it to 60 bytes therefore ends inside the second mask, and dropping the last
    // 3 bytes takes real pixel data away.
    const Bytes fields = masked(16, masks_565);
    const Bytes alpha_fields = masked(32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000});
    using enum Reason;
    // The shape of each mask counts before any overlap: red 0xF900 has a gap and also shares bit 8
    // with green 0x07E0, yet the gap is what is reported. Red 0xFC00 has no gap and shares only
    // bit 10 with green, so it is the overlap that shows. Offsets 65 and 69 each point at the last
    // byte of the masks.
    return {
        {"red_mask_empty", masked(16, {0, 0x07E0, 0x001F}), bmp_bad_colour_mask},
        {"green_mask_empty", masked(32, {0xFF0000, 0, 0xFF}), bmp_bad_colour_mask},
        {"blue_mask_empty_v5", masked(16, {0xFF00, 0x00FF, 0, 0}, 124), bmp_bad_colour_mask},
        {"red_mask_with_a_gap", masked(16, {0xF900, 0x07E0, 0x001F}), bmp_bad_colour_mask},
        {"blue_mask_with_a_gap_v4", masked(32, {0xFF0000, 0xFF00, 0x81}, 108), bmp_bad_colour_mask},
        {"masks_overlapping", masked(16, {0xFC00, 0x07E0, 0x001F}), bmp_overlapping_masks},
        {"red_and_blue_the_same", masked(32, {0xFF, 0xFF00, 0xFF}), bmp_overlapping_masks},
        {"mask_past_16_bits", masked(16, {0x1F0000, 0x07E0, 0x001F}), bmp_bad_colour_mask},
        {"pixels_inside_the_masks", with_offset(fields, 65), bmp_masks_past_pixels},
        {"pixels_inside_the_alpha_mask", with_offset(alpha_fields, 69), bmp_masks_past_pixels},
        {"pixels_right_behind_the_masks", with_offset(fields, 66), ok},
        {"masks_cut_short", std::vector(fields.begin(), fields.begin() + 60), bmp_truncated_masks},
        {"rows_cut_short", std::vector(fields.begin(), fields.end() - 3), bmp_truncated_pixels},
    };
}

class DirectRefusals : public testing::TestWithParam<DirectRefusal> {};

// decode_bmp_samples reads the same headers and rows, so it gives the same
// reason and leaves its samples empty too.
TEST_P(DirectRefusals, GiveTheirReasonToBothDecoders)
{
    const Reason expected = GetParam().reason;
    IndexedImage image;
    // The outputs start with leftovers, so that finding them empty after a refusal proves that the
    // decoder cleared them.
    image.pixels.assign(4, 7);
    EXPECT_EQ(decode_bmp(GetParam().file, image), expected);
    DirectSamples samples;
    samples.width = 9;
    samples.rgb.assign(3, 7);
    EXPECT_EQ(decode_bmp_samples(GetParam().file, samples), expected);
    if (expected != Reason::ok) {
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_TRUE(all_zero(image.palette));
        EXPECT_EQ(samples.width, 0);
        EXPECT_TRUE(samples.rgb.empty());
    } else {
        // The list holds one accepted file too, with the pixels right behind the masks: 2 x 2
        // pixels give 4 indices and 12 samples.
        EXPECT_EQ(image.pixels.size(), 4u);
        EXPECT_EQ(samples.rgb.size(), 12u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DirectRefusals, testing::ValuesIn(direct_refusals()),
                         [](const testing::TestParamInfo<DirectRefusal>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Colours, sizes and prefixes.

// A 24-bit picture of count distinct reduced colours, one pixel each, and
// count + 1 more pixels that differ from the first only in their low bits.
Bytes picture_of_colours(std::size_t count)
{
    Pixels pixels;
    for (std::size_t i = 0; i < count; ++i) {
        // The low four bits of i go to the top of red and the next four to the top of green, so
        // the colours stay distinct once the low two bits of each component are dropped. For i =
        // 18 the pixel is 0x201040. This holds for counts up to 256.
        pixels.push_back(static_cast<std::uint32_t>((i % 16) << 20 | (i / 16) << 12 | 0x40));
    }
    // One further pixel repeats the first, 0x000040, as 0x030343, so the picture is count + 1
    // pixels wide. The count must be at least 1 for there to be a first pixel.
    pixels.push_back(pixels[0] | 0x030303);
    return make_bmp(direct_bmp(static_cast<std::int32_t>(pixels.size()), 1, 24, pixels));
}

TEST(DirectColours, MoreThan255ReducedColoursAreTooMany)
{
    IndexedImage image;
    ASSERT_EQ(decode_bmp(picture_of_colours(255), image), Reason::ok);
    EXPECT_EQ(image.pixels.back(), image.pixels.front()) << "the low two bits make no new colour";
    EXPECT_EQ(*std::max_element(image.pixels.begin(), image.pixels.end()), 254);

    const Bytes too_many = picture_of_colours(256);
    // The image still holds the picture decoded above, so the checks below also show that a
    // refusal wipes an earlier result.
    EXPECT_EQ(decode_bmp(too_many, image), Reason::too_many_colours);
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_TRUE(all_zero(image.palette));
    // The samples are still there to look at.
    EXPECT_EQ(samples_of(too_many).rgb.size(), 3u * 257);
}

TEST(DirectColours, IndexOffsetIsAddedToTheIndicesOfThePaletteRule)
{
    const Bytes file = make_bmp(direct_bmp(3, 2, 24, rgb24_pixels));
    IndexedImage plain;
    IndexedImage shifted;
    ASSERT_EQ(decode_bmp(file, plain), Reason::ok);
    // Six colours have indices 0 to 5, so an offset of 250 moves them to 250 to 255, the highest
    // that fits a byte.
    ASSERT_EQ(decode_bmp(file, shifted, 250), Reason::ok);
    for (std::size_t i = 0; i < plain.pixels.size(); ++i) {
        EXPECT_EQ(shifted.pixels[i], static_cast<std::uint8_t>(plain.pixels[i] + 250));
    }
    EXPECT_EQ(shifted.palette, plain.palette);
}

TEST(DirectColours, APalettizedFileHasNoSamples)
{
    EXPECT_TRUE(samples_of(make_bmp(standard_bmp(2, 1, {1, 2})), Reason::bmp_not_direct_colour).rgb.empty());
}

TEST(DirectDataModel, TheLargestPicturesLoadAndLargerOnesAreRefusedFromTheHeader)
{
    for (const std::uint16_t bits : {16, 24, 32}) {
        // 65535 pixels is the most that is accepted. The sizes refused below include 256 x 256,
        // which is only one pixel more and has sides that are each small enough.
        BmpPlan widest = direct_bmp(65535, 1, bits, {});
        IndexedImage image;
        ASSERT_EQ(decode_bmp(make_bmp(widest), image), Reason::ok) << bits;
        EXPECT_EQ(image.width, 65535);
        // Too large whatever follows the header: no pixel data at all.
        for (const auto& [width, height] : {std::pair{65536, 1}, std::pair{256, 256}, std::pair{3000000, 2000000}}) {
            // The plan is built for one pixel and its size changed afterwards, so the test never
            // has to build rows for the huge sizes. 3000000 x 2000000 is 6 million million pixels,
            // more than 32 bits can count.
            BmpPlan large = direct_bmp(1, 1, bits, {});
            large.width = width;
            large.height = height;
            EXPECT_EQ(decode_bmp(make_bmp(large), image), Reason::bmp_too_large) << width << " x " << height;
        }
    }
}

// The bytes up to the last pixel of a direct-colour picture: the padding of
// the last row is not needed.
std::size_t rows_end(const BmpPlan& plan)
{
    const std::size_t row_bytes = static_cast<std::size_t>(std::abs(plan.width)) * plan.bits_per_pixel / 8;
    const std::size_t height = static_cast<std::size_t>(std::abs(plan.height));
    // Every row but the last counts with its padding. A 3 x 2 picture at 24 bits has rows of 9
    // bytes stored in 12, so it ends 12 + 9 = 21 bytes behind the pixel offset. The height must
    // not be 0, as height - 1 would wrap around.
    return pixel_data_offset(plan) + (row_bytes + 3) / 4 * 4 * (height - 1) + row_bytes;
}

PrefixFile prefix_file(std::string name, const BmpPlan& plan)
{
    return {std::move(name), make_bmp(plan), rows_end(plan)};
}

// Gives decode_bmp the two-parameter form that the prefix check calls, leaving the index offset at
// its default.
Reason decode_without_offset(std::span<const std::uint8_t> bytes, IndexedImage& image)
{
    return decode_bmp(bytes, image);
}

// decode_bmp_samples made to look like a decoder of pictures, for the
// prefix check, which compares pixels and palette: the pixels hold the
// samples, the palette their width and height.
Reason decode_samples_as_picture(std::span<const std::uint8_t> bytes, IndexedImage& image)
{
    DirectSamples samples;
    const Reason reason = decode_bmp_samples(bytes, samples);
    image.pixels = samples.rgb;
    // Width and height are split into low and high byte, so a wrong size shows up as a wrong
    // palette.
    image.palette = {static_cast<std::uint8_t>(samples.width), static_cast<std::uint8_t>(samples.width >> 8),
                     static_cast<std::uint8_t>(samples.height), static_cast<std::uint8_t>(samples.height >> 8)};
    return reason;
}

TEST(DirectPrefixes, DecodeAsTruncatedUntilTheyHoldEveryByteThePictureNeeds)
{
    // Serves only to work out where the rows end: picture_of_colours(256) is also 257 pixels wide,
    // one row high and 24 bits deep.
    const BmpPlan too_many_colours = direct_bmp(257, 1, 24, {});
    const std::vector<PrefixFile> files{
        prefix_file("bits24", direct_bmp(3, 2, 24, rgb24_pixels)),
        prefix_file("bits16_os2_v1", with_header(direct_bmp(3, 2, 16, rgb555_pixels), 12)),
        prefix_file("bits32_top_down", direct_bmp(3, -2, 32, rgb888_pixels)),
        prefix_file("bits16_565", bit_fields_bmp(3, 2, 16, rgb565_pixels, masks_565)),
        prefix_file("bits32_1010102_v5", bit_fields_bmp(3, 2, 32, rgb1010102_pixels,
                                                        {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}, 124)),
        prefix_file("bits32_alpha_bit_fields",
                    bit_fields_bmp(3, 2, 32, rgb888_pixels, {0xFF0000, 0xFF00, 0xFF, 0xFF000000})),
        prefix_file("bits24_colour_table", with_colour_table(direct_bmp(3, 2, 24, rgb24_pixels), 20, 20)),
        // Refused as soon as the masks are read, behind the 40-byte header.
        {"mask_with_a_gap", masked(16, {0xF900, 0x07E0, 0x001F}), 14 + 40 + 12},
        // Refused once every pixel's colour is counted.
        {"too_many_colours", picture_of_colours(256), rows_end(too_many_colours)},
    };
    // Both decoders must turn from truncated to final at the same length. That includes the
    // picture with too many colours, which one refuses and the other accepts, because both need
    // all of its rows first.
    for (const PrefixFile& f : files) {
        const std::optional<std::size_t> needed = f.first_whole();
        EXPECT_EQ(expect_prefixes_truncated_then_whole(f.name.c_str(), f.file, decode_without_offset), needed)
            << f.name;
        EXPECT_EQ(expect_prefixes_truncated_then_whole(f.name.c_str(), f.file, decode_samples_as_picture), needed)
            << f.name << " samples";
    }
}

}  // namespace
