// Decoding a picture of any kind: the kind comes from its first bytes alone,
// and decode_picture and load_picture hand every file to its kind's decoder,
// from bytes in memory or from a file, also when memory runs out.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/gif/gif_decode.h"
#include "bmp2cbm/loader/loader.h"
#include "bmp2cbm/loader/loader.h"
#include "bmp2cbm/png/png_decode.h"
#include "bmp2cbm/version.h"
#include "support/bytes.h"
#include "support/failing_allocation.h"
#include "support/png_builder.h"
#include "support/print_reason.h"
#include "support/sample_bmps.h"
#include "support/sample_gifs.h"
#include "support/sample_pngs.h"
#include "support/scratch_dir.h"
#include "support/indexed.h"

namespace bmp2cbm {

void PrintTo(PictureKind kind, std::ostream* out)
{
    static const char* const names[] = {"unknown", "bmp", "png", "gif"};
    *out << names[static_cast<int>(kind)];
}

}  // namespace bmp2cbm

using namespace bmp2cbm;

namespace {

// The bytes of a string literal, NULs included, its terminating one left out.
template <std::size_t size>
Bytes bytes_of(const char (&text)[size])
{
    return Bytes(text, text + size - 1);
}

bool is_empty(const IndexedImage& image)
{
    return image.width == 0 && image.height == 0 && image.pixels.empty() && all_zero(image.palette);
}

bool same_picture(const IndexedImage& a, const IndexedImage& b)
{
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels && a.palette == b.palette;
}

// An image left over from an earlier decode, which every failure must empty.
IndexedImage filled_image()
{
    return standard_layout_samples().front().picture;
}

struct KindCase {
    const char* name;
    Bytes bytes;
    PictureKind kind;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class Kinds : public testing::TestWithParam<KindCase> {};

TEST_P(Kinds, AreToldFromTheFirstBytes)
{
    EXPECT_EQ(picture_kind_of(GetParam().bytes), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Signatures, Kinds, testing::Values(
    KindCase{"Bmp", bytes_of("BM\x36\x04"), PictureKind::bmp},
    KindCase{"LoneB", bytes_of("B"), PictureKind::bmp},
    KindCase{"Png", bytes_of("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"), PictureKind::png},
    KindCase{"PngCutInSignature", bytes_of("\x89PN"), PictureKind::png},
    KindCase{"PngWithTextLineEnds", bytes_of("\x89PNG\n\n\x1A\n"), PictureKind::unknown},
    KindCase{"Gif89a", bytes_of("GIF89a"), PictureKind::gif},
    KindCase{"Gif87a", bytes_of("GIF87a"), PictureKind::gif},
    KindCase{"GifOfAnotherVersion", bytes_of("GIF88a"), PictureKind::gif},
    KindCase{"GifCut", bytes_of("GI"), PictureKind::gif},
    KindCase{"Ppm", bytes_of("P6\n1 1\n255\n"), PictureKind::unknown},
    KindCase{"BmpSignatureLowerCase", bytes_of("bm"), PictureKind::unknown}),
    [](const auto& info) { return info.param.name; });

// Bytes of each kind that its decoder refuses from their first bytes, so
// the reason shows which decoder had them; the image filled before is
// emptied.
struct RefusalCase {
    const char* name;
    Bytes bytes;
    Reason reason;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class Refusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, GiveTheReasonOfTheKindsDecoder)
{
    IndexedImage image = filled_image();
    EXPECT_EQ(decode_indexed(GetParam().bytes, image), GetParam().reason);
    EXPECT_TRUE(is_empty(image));
}

INSTANTIATE_TEST_SUITE_P(FirstBytes, Refusals, testing::Values(
    RefusalCase{"Empty", {}, Reason::empty_file},
    RefusalCase{"Ppm", bytes_of("P6\n1 1\n255\n\0\0\0"), Reason::unknown_kind},
    RefusalCase{"BmpSignatureLowerCase", bytes_of("bm\x36\x04\0\0\0\0\0\0\x36\x04\0\0"), Reason::unknown_kind},
    RefusalCase{"LoneB", bytes_of("B"), Reason::bmp_truncated_headers},
    RefusalCase{"BmpFileHeaderOnly", bytes_of("BM\x36\x04\0\0\0\0\0\0\x36\x04\0\0"), Reason::bmp_truncated_headers},
    RefusalCase{"PngCutInSignature", bytes_of("\x89PN"), Reason::png_truncated},
    RefusalCase{"PngSignatureOnly", bytes_of("\x89PNG\r\n\x1A\n"), Reason::png_truncated},
    RefusalCase{"GifCut", bytes_of("GI"), Reason::gif_truncated},
    RefusalCase{"GifOfAnotherVersion", bytes_of("GIF88a"), Reason::gif_version},
    // Without giflib, a whole signature is all a GIF file needs to be refused.
    RefusalCase{"GifSignatureOnly", bytes_of("GIF89a"), BMP2CBM_HAVE_GIF ? Reason::gif_truncated : Reason::gif_not_built}),
    [](const auto& info) { return info.param.name; });

// The tests that make allocations fail, skipped where none can.
class AllocationFailures : public testing::Test {
protected:
    void SetUp() override
    {
        if (!allocations_can_fail()) {
            GTEST_SKIP() << "operator new is not the tests' own here (under valgrind, add "
                            "--soname-synonyms=somalloc=nouserintercepts)";
        }
    }
};

// Every sample of every kind, decoded with each allocation failing in
// turn: each failure ends as out of memory with the image empty, and with
// none failing the sample gives its picture.
class OutOfMemory : public AllocationFailures, public testing::WithParamInterface<SamplePicture> {};

TEST_P(OutOfMemory, EveryFailedAllocationEndsTheDecodeAsOutOfMemory)
{
    const SamplePicture& sample = GetParam();
    IndexedImage image;
    std::size_t left_filled = 0;
    const auto decode = [&] {
        const Reason reason = decode_indexed(sample.bytes, image);
        left_filled += reason != Reason::ok && !is_empty(image) ? 1 : 0;
        return reason;
    };
    const std::size_t allocations = expect_every_allocation_failure_handled(decode, Reason::ok);
    EXPECT_GT(allocations, 0u) << "no allocation was made, so none failed";
    EXPECT_EQ(left_filled, 0u) << "a failed decode left the image filled";
    EXPECT_TRUE(same_picture(image, sample.picture));
}

std::string sample_name(const testing::TestParamInfo<SamplePicture>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(StandardLayout, OutOfMemory, testing::ValuesIn(standard_layout_samples()), sample_name);
INSTANTIATE_TEST_SUITE_P(OtherLayouts, OutOfMemory, testing::ValuesIn(other_layout_samples()), sample_name);
INSTANTIATE_TEST_SUITE_P(DirectColour, OutOfMemory, testing::ValuesIn(direct_colour_samples()), sample_name);
INSTANTIATE_TEST_SUITE_P(Png, OutOfMemory, testing::ValuesIn(png_samples()), sample_name);
INSTANTIATE_TEST_SUITE_P(Gif, OutOfMemory, testing::ValuesIn(gif_samples()), sample_name);

// A sample of each kind, and a direct-colour BMP, for the tests of loading
// files.
std::vector<SamplePicture> one_sample_of_each_kind()
{
    std::vector<SamplePicture> samples{standard_layout_samples().front(), direct_colour_samples().front(),
                                       png_samples().front()};
    if (const auto gifs = gif_samples(); !gifs.empty()) {
        samples.push_back(gifs.front());
    }
    return samples;
}

TEST(LoadPicture, DecodesAFileOfEachKindLikeItsBytes)
{
    const ScratchDir dir;
    for (const SamplePicture& sample : one_sample_of_each_kind()) {
        const std::filesystem::path file = dir.path / sample.name;
        write_bytes(file, sample.bytes);
        IndexedImage image = filled_image();
        EXPECT_EQ(load_indexed(file.string(), image), Reason::ok) << sample.name;
        EXPECT_TRUE(same_picture(image, sample.picture)) << sample.name;
    }
}

TEST(LoadPicture, RefusesWhatIsNoPictureFile)
{
    const ScratchDir dir;
    write_bytes(dir.path / "empty", {});
    write_bytes(dir.path / "text", bytes_of("not a picture at all"));
    const struct {
        const char* name;
        std::filesystem::path path;
        Reason reason;
    } cases[] = {
        {"missing file", dir.path / "missing", Reason::open_failed},
        {"directory", dir.path, Reason::read_failed},
        {"empty file", dir.path / "empty", Reason::empty_file},
        {"text file", dir.path / "text", Reason::unknown_kind},
    };
    for (const auto& c : cases) {
        IndexedImage image = filled_image();
        EXPECT_EQ(load_indexed(c.path.string(), image), c.reason) << c.name;
        EXPECT_TRUE(is_empty(image)) << c.name;
    }
}

// A PNG sample with an ancillary chunk of extra bytes in front of IEND.
Bytes png_with_chunk_of(std::size_t extra)
{
    const Bytes file = png_samples().front().bytes;
    const PngChunkPlace iend = find_png_chunk(file, "IEND");
    Bytes png(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(iend.end));
    return insert_png_chunk(png, "IEND", png_chunk("zzZz", Bytes(extra, 0x5A)));
}

// load_picture reads as far as the kind that reaches furthest: a PNG whose
// IEND lies past what a BMP or GIF may use still loads, one whose IEND lies
// past the PNG extent is refused as needing bytes past it.
TEST(LoadPicture, ReadsAsFarAsThePngExtent)
{
    ASSERT_GT(max_png_extent, max_bmp_extent);
    ASSERT_GT(max_png_extent, max_gif_extent);
    const ScratchDir dir;
    const IndexedImage expected = png_samples().front().picture;
    const struct {
        const char* name;
        std::size_t extra;
        Reason reason;
    } cases[] = {
        {"IEND past the BMP extent", max_bmp_extent + 1000, Reason::ok},
        {"IEND at the PNG extent", max_png_extent - png_with_chunk_of(0).size(), Reason::ok},
        {"IEND past the PNG extent", max_png_extent, Reason::png_past_extent},
    };
    for (const auto& c : cases) {
        const Bytes png = png_with_chunk_of(c.extra);
        const std::filesystem::path file = dir.path / "big.png";
        write_bytes(file, png);
        IndexedImage image;
        EXPECT_EQ(load_indexed(file.string(), image), c.reason) << c.name;
        EXPECT_EQ(decode_indexed(png, image), c.reason) << c.name;
        if (c.reason == Reason::ok) {
            EXPECT_TRUE(same_picture(image, expected)) << c.name;
        }
    }
}

TEST_F(AllocationFailures, EachEndsLoadPictureAsOutOfMemory)
{
    const ScratchDir dir;
    for (const SamplePicture& sample : one_sample_of_each_kind()) {
        const std::string file = (dir.path / sample.name).string();
        write_bytes(file, sample.bytes);
        IndexedImage image;
        std::size_t left_filled = 0;
        std::size_t escaped = 0;
        // A failure that escapes as std::bad_alloc is counted, and taken as
        // out of memory so that the later allocations are reached too.
        const auto load = [&] {
            try {
                Picture picture;
                Reason reason = load_picture(file, picture);
                left_filled += reason != Reason::ok && !picture.indices.empty() ? 1 : 0;
                if (reason == Reason::ok) {
                    Conversion conversion;
                    reason = index_picture(picture, Options{}, image, conversion);
                    left_filled += reason != Reason::ok && !is_empty(image) ? 1 : 0;
                }
                return reason;
            } catch (const std::bad_alloc&) {
                ++escaped;
                return Reason::no_memory;
            }
        };
        EXPECT_GT(expect_every_allocation_failure_handled(load, Reason::ok), 0u) << sample.name;
        EXPECT_EQ(escaped, 0u) << sample.name << ": std::bad_alloc escaped load_picture";
        EXPECT_EQ(left_filled, 0u) << sample.name;
        EXPECT_TRUE(same_picture(image, sample.picture)) << sample.name;
    }
}

}  // namespace
