// GIF files made in memory with giflib's encoder, some with a header byte
// changed afterwards or their image data written by hand, and what decoding
// their first image gives: its picture, or the reason it is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "bmp2cbm/gif/gif_decode.h"
#include "bmp2cbm/loader/loader.h"
#include "bmp2cbm/version.h"
#include "support/bytes.h"
#include "support/failing_allocation.h"
#include "support/gif_builder.h"
#include "support/prefixes.h"
#include "support/print_reason.h"

using namespace bmp2cbm;

namespace {

// The bytes of a string literal, NUL bytes inside it included.
template <std::size_t size>
Bytes bytes_of(const char (&text)[size])
{
    return Bytes(text, text + size - 1);
}

// The first bytes of a file as the signature check sees them, with what
// decoding gives in a build with giflib and in one without.
struct SignatureCase {
    const char* name;
    Bytes file;
    Reason with_giflib;
    Reason without_giflib;
};

void PrintTo(const SignatureCase& c, std::ostream* out) { *out << c.name; }

// A 1 x 1 screen, a global table of two entries, and an image of its one
// pixel (LZW codes clear, 1, end).
const char one_pixel_gif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00" "\x11\x22\x33\x44\x55\x66"
                             "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00" "\x02\x02\x4C\x01\x00" "\x3B";

const SignatureCase signature_cases[] = {
    {"CutInTheSignature", bytes_of("GIF8"), Reason::gif_truncated, Reason::gif_truncated},
    {"CutBeforeTheLastSignatureByte", bytes_of("GIF89"), Reason::gif_truncated, Reason::gif_truncated},
    {"OtherVersion", bytes_of("GIF88a\x01\x00\x01\x00\x00\x00\x00"), Reason::gif_version, Reason::gif_version},
    {"VersionOfOtherDigits", bytes_of("GIF90a"), Reason::gif_version, Reason::gif_version},
    {"VersionOfOtherLetter", bytes_of("GIF89b"), Reason::gif_version, Reason::gif_version},
    {"SignatureOnly", bytes_of("GIF87a"), Reason::gif_truncated, Reason::gif_not_built},
    {"ScreenOnly", bytes_of("GIF89a\x01\x00\x01\x00\x00\x00\x00"), Reason::gif_truncated, Reason::gif_not_built},
    {"ScreenAndTrailer", bytes_of("GIF89a\x01\x00\x01\x00\x00\x00\x00\x3B"), Reason::gif_no_image,
     Reason::gif_not_built},
    {"OnePixel", bytes_of(one_pixel_gif), Reason::ok, Reason::gif_not_built},
};

class Signatures : public testing::TestWithParam<SignatureCase> {};

// decode_picture tells the kind from "GIF" and leaves the rest to
// decode_gif, which without giflib still checks the signature.
TEST_P(Signatures, DecodeWithTheReasonOfThisBuild)
{
    const Reason expected = BMP2CBM_HAVE_GIF ? GetParam().with_giflib : GetParam().without_giflib;
    IndexedImage image;
    EXPECT_EQ(decode_gif(GetParam().file, image), expected);
    EXPECT_EQ(image.pixels.empty(), expected != Reason::ok);
    EXPECT_EQ(decode_indexed(GetParam().file, image), expected);
    EXPECT_EQ(image.pixels.empty(), expected != Reason::ok);
}

INSTANTIATE_TEST_SUITE_P(Gif, Signatures, testing::ValuesIn(signature_cases),
                         [](const auto& info) { return std::string(info.param.name); });

#if BMP2CBM_HAVE_GIF

// decode_gif into an IndexedImage, as one function to hand on.
Reason decode_first_image(std::span<const std::uint8_t> bytes, IndexedImage& image) { return decode_gif(bytes, image); }

// Indices that change every few pixels and cover all count colours.
Bytes patterned(std::size_t width, std::size_t height, std::size_t count)
{
    Bytes pixels(width * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>((i / 3 + i / width) % count);
    }
    return pixels;
}

GifImagePlan image_at(std::uint16_t left, std::uint16_t top, std::uint16_t width, std::uint16_t height,
                      std::size_t colours)
{
    return {left, top, width, height, false, {}, patterned(width, height, colours)};
}

GifPlan screen(std::uint16_t width, std::uint16_t height, std::size_t colours, std::uint8_t background = 0)
{
    GifPlan plan;
    plan.screen_width = width;
    plan.screen_height = height;
    plan.global_table = distinct_gif_colours(colours);
    plan.background = background;
    return plan;
}

struct DecodeCase {
    const char* name;
    GifPlan plan;
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class Decodes : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decodes, ToTheFirstImageOnItsScreen)
{
    const Bytes file = make_gif(GetParam().plan);
    ASSERT_FALSE(file.empty()) << "giflib's encoder refused the plan";
    const IndexedImage expected = expected_gif_picture(GetParam().plan);
    IndexedImage image;
    ASSERT_EQ(decode_gif(file, image), Reason::ok);
    EXPECT_EQ(image.width, expected.width);
    EXPECT_EQ(image.height, expected.height);
    EXPECT_EQ(image.pixels, expected.pixels);
    EXPECT_EQ(image.palette, expected.palette);
}

// The file of plan up to the first image's block terminator: where its
// decoding stops reading.
std::size_t first_image_end(const GifPlan& plan)
{
    GifPlan first_only = plan;
    first_only.images.resize(1);
    return make_gif(first_only).size() - 1;  // less the trailer
}

// Every size below the file's for a small file; for a large one every size
// through its first KiB, sizes spread over the image data, and every size
// from a little before the first image's end on.
std::vector<std::size_t> prefix_sizes(std::size_t file_size, std::size_t image_end)
{
    constexpr std::size_t every_size_up_to = 4096;
    if (file_size <= every_size_up_to) {
        return {};
    }
    std::vector<std::size_t> sizes;
    for (std::size_t size = 0; size < 1024; ++size) {
        sizes.push_back(size);
    }
    for (std::size_t part = 1; part < 64; ++part) {
        sizes.push_back(image_end * part / 64);
    }
    for (std::size_t size = image_end - 300; size < file_size; ++size) {
        sizes.push_back(size);
    }
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

// Any prefix that ends before the first image's last data sub-block is
// truncated; from its block terminator on, every prefix decodes as the
// whole file, however many images follow.
TEST_P(Decodes, PrefixesAreTruncatedUntilTheFirstImageEnds)
{
    const Bytes file = make_gif(GetParam().plan);
    ASSERT_FALSE(file.empty());
    const std::size_t image_end = first_image_end(GetParam().plan);
    const std::optional<std::size_t> first_whole =
        expect_prefixes_truncated_then_whole(GetParam().name, file, decode_first_image,
                                             prefix_sizes(file.size(), image_end));
    EXPECT_EQ(first_whole, image_end);
}

DecodeCase covering(const char* name, std::uint16_t width, std::uint16_t height, std::size_t colours,
                    bool interlaced = false)
{
    GifPlan plan = screen(width, height, colours);
    plan.images.push_back(image_at(0, 0, width, height, colours));
    plan.images[0].interlaced = interlaced;
    return {name, plan};
}

DecodeCase placed(const char* name, GifPlan plan, GifImagePlan image)
{
    plan.images.push_back(std::move(image));
    return {name, plan};
}

DecodeCase with_local_table(const char* name, std::size_t global_colours, std::size_t local_colours,
                            std::uint8_t background)
{
    GifPlan plan = screen(9, 7, global_colours, background);
    GifImagePlan image = image_at(2, 1, 5, 4, local_colours);
    image.local_table = distinct_gif_colours(local_colours + 3);
    image.local_table.erase(image.local_table.begin(), image.local_table.begin() + 3);
    plan.images.push_back(image);
    return {name, plan};
}

DecodeCase with_later_images()
{
    GifPlan plan = screen(8, 6, 4);
    plan.images.push_back(image_at(0, 0, 8, 6, 4));
    GifImagePlan second = image_at(1, 1, 4, 3, 2);
    second.local_table = distinct_gif_colours(2);
    plan.images.push_back(second);
    plan.images.push_back(image_at(0, 0, 8, 6, 3));
    return {"LaterImagesAreIgnored", plan};
}

DecodeCase with_extensions()
{
    GifPlan plan = screen(6, 5, 8);
    plan.comment = std::string(600, 'c');  // three sub-blocks
    plan.graphics_control = true;          // its transparent index stays an index
    plan.images.push_back(image_at(0, 0, 6, 5, 8));
    return {"CommentAndGraphicsControlAreSkipped", plan};
}

INSTANTIATE_TEST_SUITE_P(Layouts, Decodes, testing::Values(
    covering("OneImageCoveringTheScreen", 13, 7, 4),
    covering("TwoColours", 5, 3, 2),
    covering("AllTableEntries", 16, 16, 256),
    covering("LargestPicture", 255, 257, 200),
    covering("InterlacedRowsComeOutInRowOrder", 5, 19, 8, true),
    covering("InterlacedSingleRow", 4, 1, 2, true),
    covering("InterlacedFiveRows", 3, 5, 4, true),
    placed("SmallerImageOnBackground", screen(10, 8, 16, 5), image_at(3, 2, 4, 3, 4)),
    placed("BackgroundPastTheTableIsIndexZero", screen(10, 8, 4, 9), image_at(3, 2, 4, 3, 2)),
    placed("ImageReachingPastTheScreenIsClipped", screen(8, 6, 8, 1), image_at(5, 4, 6, 5, 8)),
    placed("ImageBesideTheScreenLeavesOnlyBackground", screen(6, 4, 4, 3), image_at(6, 0, 3, 4, 4)),
    placed("ImageBelowTheScreenLeavesOnlyBackground", screen(6, 4, 4, 2), image_at(0, 9, 6, 2, 4)),
    placed("InterlacedAndClipped", screen(6, 10, 8, 7),
           GifImagePlan{2, 3, 7, 11, true, {}, patterned(7, 11, 8)}),
    with_local_table("LocalTableIsInForce", 4, 8, 2),
    with_local_table("BackgroundIndexesTheLocalTable", 2, 16, 11),
    with_local_table("BackgroundPastTheLocalTableIsIndexZero", 16, 4, 9),
    with_later_images(),
    with_extensions()),
    [](const auto& info) { return info.param.name; });

// Files giflib's encoder writes, then changed in their headers, and files
// cut short or padded: what the decoder refuses, and how.
struct RefusalCase {
    const char* name;
    Bytes file;
    Reason reason;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class Refuses : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refuses, WithTheReasonThatFits)
{
    ASSERT_GT(GetParam().file.size(), 6u) << "the file was not made";
    IndexedImage image;
    image.width = 3;
    image.pixels.assign(2, 1);
    EXPECT_EQ(decode_gif(GetParam().file, image), GetParam().reason);
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_TRUE(all_zero(image.palette));
    EXPECT_EQ(image.width, 0);
}

GifPlan small_plan(std::uint16_t width = 6, std::uint16_t height = 4, std::size_t colours = 16)
{
    return single_image_gif(width, height, patterned(width, height, colours), distinct_gif_colours(colours));
}

void set_u16(Bytes& file, std::size_t at, std::uint16_t value)
{
    file[at] = static_cast<std::uint8_t>(value);
    file[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The screen descriptor's flags byte and the image descriptor that follows
// the global table.
constexpr std::size_t screen_flags_at = 10;
constexpr std::size_t background_at = 11;

std::size_t descriptor_at(const GifPlan& plan) { return gif_screen_end(plan); }

// Says the global table has 2^(bits) entries and drops the entries behind
// them, so that the indices of a 16-colour image run past it.
Bytes with_global_table_cut_to(const GifPlan& plan, unsigned bits)
{
    Bytes file = make_gif(plan);
    const std::size_t kept = 3 * (std::size_t{1} << bits);
    file[screen_flags_at] = static_cast<std::uint8_t>((file[screen_flags_at] & ~0x07) | (bits - 1));
    file.erase(file.begin() + 13 + static_cast<std::ptrdiff_t>(kept),
               file.begin() + static_cast<std::ptrdiff_t>(gif_screen_end(plan)));
    return file;
}

Bytes without_any_table(const GifPlan& plan)
{
    Bytes file = make_gif(plan);
    file[screen_flags_at] &= 0x7F;
    file.erase(file.begin() + 13, file.begin() + static_cast<std::ptrdiff_t>(gif_screen_end(plan)));
    return file;
}

Bytes with_byte(const GifPlan& plan, std::size_t at, std::uint8_t value)
{
    Bytes file = make_gif(plan);
    file.at(at) = value;
    return file;
}

Bytes with_screen(const GifPlan& plan, std::uint16_t width, std::uint16_t height)
{
    Bytes file = make_gif(plan);
    set_u16(file, 6, width);
    set_u16(file, 8, height);
    return file;
}

Bytes with_image_size(const GifPlan& plan, std::uint16_t width, std::uint16_t height)
{
    Bytes file = make_gif(plan);
    set_u16(file, descriptor_at(plan) + 5, width);
    set_u16(file, descriptor_at(plan) + 7, height);
    return file;
}

// The screen and global table, then the given bytes.
Bytes screen_then(const GifPlan& plan, const Bytes& rest)
{
    Bytes file = make_gif(plan);
    file.resize(gif_screen_end(plan));
    file.insert(file.end(), rest.begin(), rest.end());
    return file;
}

// The 1 x 1 image's data sub-blocks go on behind its only pixel, with
// blocks of 255 zero bytes up to past total bytes, before the terminator.
Bytes with_data_blocks_up_to(std::size_t total)
{
    const GifPlan plan = small_plan(1, 1, 2);
    Bytes file = make_gif(plan);
    // The file ends in the data's block terminator and the trailer.
    Bytes block(256, 0);
    block[0] = 255;
    Bytes padding;
    while (file.size() + padding.size() < total) {
        padding.insert(padding.end(), block.begin(), block.end());
    }
    file.insert(file.end() - 2, padding.begin(), padding.end());
    return file;
}

Bytes first_bytes(Bytes file, std::size_t count)
{
    file.resize(count);
    return file;
}

Bytes lzw_code_size(std::uint8_t size)
{
    const GifPlan plan = small_plan();
    return with_byte(plan, descriptor_at(plan) + 10, size);
}

// LZW codes of code size 2 (clear 4, end 5, the first free code 6) packed
// as GIF stores them, least significant bit first. The first code is a
// clear, and there is no other: the clear and the three codes behind it take
// 3 bits, the next ones 4, as the table has grown to 8 entries by then.
Bytes packed_lzw_codes(const std::vector<unsigned>& codes)
{
    Bytes packed;
    std::size_t bit_count = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::size_t width = i < 4 ? 3 : 4;
        for (std::size_t bit = 0; bit < width; ++bit, ++bit_count) {
            if (bit_count % 8 == 0) {
                packed.push_back(0);
            }
            if ((codes[i] >> bit & 1u) != 0) {
                packed.back() |= static_cast<std::uint8_t>(1u << (bit_count % 8));
            }
        }
    }
    return packed;
}

// A 3 x 1 screen with a table of four colours, covered by one image whose
// LZW data (code size 2) are codes, in one sub-block, followed by the block
// terminator and the trailer.
Bytes image_with_lzw_codes(const std::vector<unsigned>& codes)
{
    const GifPlan plan = small_plan(3, 1, 4);
    const Bytes data = packed_lzw_codes(codes);
    Bytes rest = {0x2C, 0, 0, 0, 0, 3, 0, 1, 0, 0x00, 2, static_cast<std::uint8_t>(data.size())};
    rest.insert(rest.end(), data.begin(), data.end());
    rest.insert(rest.end(), {0x00, 0x3B});
    return screen_then(plan, rest);
}

constexpr unsigned clear_code = 4;
constexpr unsigned end_code = 5;

INSTANTIATE_TEST_SUITE_P(Files, Refuses, testing::Values(
    RefusalCase{"ScreenOf65536Pixels", with_screen(small_plan(), 256, 256), Reason::gif_screen_too_large},
    RefusalCase{"ScreenOfAll16BitsSet", with_screen(small_plan(), 65535, 65535), Reason::gif_screen_too_large},
    RefusalCase{"ImageOf65536Pixels", with_image_size(small_plan(), 65535, 65535), Reason::gif_image_too_large},
    RefusalCase{"ImageOf65536PixelsInOneRow", with_image_size(small_plan(), 65535, 2), Reason::gif_image_too_large},
    RefusalCase{"NoColourTable", without_any_table(small_plan()), Reason::gif_no_colour_table},
    RefusalCase{"IndexPastTheTable", with_global_table_cut_to(small_plan(), 2), Reason::gif_index_past_table},
    RefusalCase{"IndexPastTheTableInTheLastRow",
                with_global_table_cut_to(single_image_gif(5, 3, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 9},
                                                          distinct_gif_colours(16)), 2),
                Reason::gif_index_past_table},
    RefusalCase{"TrailerBeforeAnyImage", screen_then(small_plan(), {0x3B}), Reason::gif_no_image},
    RefusalCase{"RecordOfNoKnownType", screen_then(small_plan(), {0x00, 0x2C}), Reason::gif_wrong_record},
    RefusalCase{"LzwCodeSizeOf9", lzw_code_size(9), Reason::gif_code_size},
    RefusalCase{"LzwCodeSizeOf255", lzw_code_size(255), Reason::gif_code_size},
    RefusalCase{"LzwCodeNotYetDefined", image_with_lzw_codes({clear_code, 7}), Reason::gif_lzw_defect},
    RefusalCase{"LzwEndCodeBeforeTheLastPixel", image_with_lzw_codes({clear_code, 0, end_code}),
                Reason::gif_lzw_short},
    RefusalCase{"LzwSubBlocksEndBeforeTheLastPixel", image_with_lzw_codes({clear_code, 0}), Reason::gif_lzw_defect},
    RefusalCase{"DataBlocksPastTheExtent", with_data_blocks_up_to(max_gif_extent + 1000), Reason::gif_past_extent},
    RefusalCase{"CutInTheGlobalTable", first_bytes(make_gif(small_plan()), 20), Reason::gif_truncated},
    RefusalCase{"CutInTheImageData", first_bytes(make_gif(small_plan()), gif_screen_end(small_plan()) + 13),
                Reason::gif_truncated},
    RefusalCase{"VersionOtherThan87aOr89a", with_byte(small_plan(), 4, '0'), Reason::gif_version}),
    [](const auto& info) { return info.param.name; });

// The hand-written LZW data the refusals start from decodes when whole.
TEST(GifLzwByHand, ThreePixelsAndTheEndDecode)
{
    IndexedImage image;
    ASSERT_EQ(decode_gif(image_with_lzw_codes({clear_code, 2, 0, 3, end_code}), image), Reason::ok);
    EXPECT_EQ(image.pixels, (Bytes{2, 0, 3}));
}

TEST(GifVersions, Gif87aDecodesAsGif89a)
{
    const GifPlan plan = small_plan();
    Bytes file = make_gif(plan);
    ASSERT_EQ(file[4], '9');
    file[4] = '7';
    IndexedImage image;
    ASSERT_EQ(decode_gif(file, image), Reason::ok);
    EXPECT_EQ(image.pixels, expected_gif_picture(plan).pixels);
}

// An image of no pixels still has its data sub-blocks, which are skipped;
// the screen is all background.
TEST(GifEmptyImage, LeavesTheScreenInTheBackgroundColour)
{
    GifPlan plan = screen(5, 3, 4, 2);
    plan.images.push_back(image_at(1, 1, 1, 1, 4));
    Bytes file = make_gif(plan);
    set_u16(file, descriptor_at(plan) + 5, 0);  // width 0
    IndexedImage image;
    ASSERT_EQ(decode_gif(file, image), Reason::ok);
    EXPECT_EQ(image.pixels, Bytes(15, 2));
    EXPECT_EQ(image.palette, expected_gif_picture(plan).palette);
}

TEST(GifExtent, DataBlocksEndingWithinTheExtentAreRead)
{
    const Bytes file = with_data_blocks_up_to(max_gif_extent - 300);
    ASSERT_LE(file.size(), max_gif_extent);
    IndexedImage image;
    EXPECT_EQ(decode_gif(file, image), Reason::ok);
    EXPECT_EQ(image.pixels.size(), 1u);
}

// Running out of memory at any allocation through operator new ends as
// no_memory with the image left empty; giflib's own allocations use malloc
// and are not reached. The checks inside a run allocate nothing.
class GifOutOfMemory : public testing::TestWithParam<DecodeCase> {};

TEST_P(GifOutOfMemory, EndsAsNoMemoryAtEveryAllocation)
{
    const Bytes file = make_gif(GetParam().plan);
    ASSERT_FALSE(file.empty());
    bool empty_on_failure = true;
    expect_every_allocation_failure_handled(
        [&] {
            IndexedImage image;
            const Reason reason = decode_gif(file, image);
            const bool empty = image.pixels.empty() && all_zero(image.palette);
            empty_on_failure = empty_on_failure && (reason == Reason::ok || empty);
            return reason;
        },
        Reason::ok);
    EXPECT_TRUE(empty_on_failure);
}

INSTANTIATE_TEST_SUITE_P(Layouts, GifOutOfMemory, testing::Values(
    covering("Covering", 13, 7, 4),
    placed("InterlacedAndClipped", screen(6, 10, 8, 7), GifImagePlan{2, 3, 7, 11, true, {}, patterned(7, 11, 8)}),
    with_local_table("LocalTable", 4, 8, 2),
    with_extensions()),
    [](const auto& info) { return info.param.name; });

#else

TEST(GifWithoutGiflib, DecodingTestsSkip)
{
    GTEST_SKIP() << "GIF is left out of this build: install libgif-dev (Debian) and configure again";
}

#endif

}  // namespace
