// Conformance with the public BMP suite: good (g/), questionable (q/) and
// bad (b/) files, each with the reason it must decode with.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "bmp2cbm/base/direct_colour_internal.h"
#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/bmp/bmp_decode_internal.h"
#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/loader/loader.h"
#include "support/bytes.h"
#include "support/indexed.h"
#include "support/prefixes.h"
#include "support/print_reason.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

const std::string suite_dir = std::string(TEST_DATA_DIR) + "/bmpsuite/";

Bytes read_suite_file(const std::string& name)
{
    Bytes bytes = read_bytes(suite_dir + name);
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}

struct Decoded {
    Reason reason;
    IndexedImage image;
};

Decoded decode_suite_file(const std::string& name)
{
    Decoded decoded{Reason::ok, {}};
    decoded.reason = decode_bmp(read_suite_file(name), decoded.image);
    return decoded;
}

// The 6-bit colour of pixel i.
Bytes colour_at(const IndexedImage& image, std::size_t i)
{
    const auto entry = image.palette.begin() + 3 * image.pixels[i];
    return Bytes(entry, entry + 3);
}

// The 6-bit colour of each pixel of a direct-colour picture's samples.
std::vector<std::uint32_t> reduced_samples(const DirectSamples& samples)
{
    std::vector<std::uint32_t> colours;
    for (std::size_t i = 0; i + 2 < samples.rgb.size(); i += 3) {
        colours.push_back(std::uint32_t{to_6_bits(samples.rgb[i])} << 12 |
                          std::uint32_t{to_6_bits(samples.rgb[i + 1])} << 6 | to_6_bits(samples.rgb[i + 2]));
    }
    return colours;
}

std::set<std::uint32_t> reduced_colours(const DirectSamples& samples)
{
    const std::vector<std::uint32_t> colours = reduced_samples(samples);
    return {colours.begin(), colours.end()};
}

DirectSamples suite_samples(const std::string& name)
{
    DirectSamples samples;
    EXPECT_EQ(decode_bmp_samples(read_suite_file(name), samples), Reason::ok) << name;
    return samples;
}

struct SuiteCase {
    const char* file;
    Reason reason;
};

void PrintTo(const SuiteCase& c, std::ostream* out) { *out << c.file; }

const SuiteCase suite_cases[] = {
    {"g/pal1.bmp", Reason::ok},
    {"g/pal1bg.bmp", Reason::ok},
    {"g/pal1wb.bmp", Reason::ok},
    {"g/pal4.bmp", Reason::ok},
    {"g/pal4gs.bmp", Reason::ok},
    {"g/pal4rle.bmp", Reason::ok},
    {"g/pal8-0.bmp", Reason::ok},
    {"g/pal8.bmp", Reason::ok},
    {"g/pal8gs.bmp", Reason::ok},
    {"g/pal8nonsquare.bmp", Reason::ok},
    {"g/pal8os2.bmp", Reason::ok},
    {"g/pal8rle.bmp", Reason::ok},
    {"g/pal8topdown.bmp", Reason::ok},
    {"g/pal8v4.bmp", Reason::ok},
    {"g/pal8v5.bmp", Reason::ok},
    {"g/pal8w124.bmp", Reason::ok},
    {"g/pal8w125.bmp", Reason::ok},
    {"g/pal8w126.bmp", Reason::ok},
    // True colour: most of these pictures hold thousands of colours.
    {"g/rgb16.bmp", Reason::too_many_colours},
    {"g/rgb16-565.bmp", Reason::too_many_colours},
    {"g/rgb16-565pal.bmp", Reason::too_many_colours},  // bit fields, with a colour table
    {"g/rgb16bfdef.bmp", Reason::too_many_colours},
    {"g/rgb24.bmp", Reason::too_many_colours},
    {"g/rgb24pal.bmp", Reason::too_many_colours},  // 24 bits, with a colour table
    {"g/rgb32.bmp", Reason::too_many_colours},
    {"g/rgb32bf.bmp", Reason::too_many_colours},
    {"g/rgb32bfdef.bmp", Reason::too_many_colours},
    {"q/pal1huffmsb.bmp", Reason::bmp_huffman},  // Huffman 1D under an OS/2 2.x header
    {"q/pal1p1.bmp", Reason::ok},
    {"q/pal2.bmp", Reason::ok},
    {"q/pal2color.bmp", Reason::ok},
    {"q/pal4rlecut.bmp", Reason::ok},
    {"q/pal4rletrns.bmp", Reason::ok},
    {"q/pal8offs.bmp", Reason::ok},
    {"q/pal8os2-hs.bmp", Reason::ok},
    {"q/pal8os2-sz.bmp", Reason::ok},
    {"q/pal8os2sp.bmp", Reason::ok},
    {"q/pal8os2v2-16.bmp", Reason::ok},
    {"q/pal8os2v2-40sz.bmp", Reason::ok},
    {"q/pal8os2v2-sz.bmp", Reason::ok},
    {"q/pal8os2v2.bmp", Reason::ok},
    {"q/pal8oversizepal.bmp", Reason::ok},
    {"q/pal8rlecut.bmp", Reason::ok},
    {"q/pal8rletrns.bmp", Reason::ok},
    {"q/rgb16-231.bmp", Reason::ok},  // 2, 3 and 1 bits: 62 colours
    {"q/rgb16-3103.bmp", Reason::too_many_colours},
    {"q/rgb16faketrns.bmp", Reason::too_many_colours},
    {"q/rgb24jpeg.bmp", Reason::bmp_embedded_picture},
    {"q/rgb24largepal.bmp", Reason::too_many_colours},
    {"q/rgb24lprof.bmp", Reason::too_many_colours},
    {"q/rgb24png.bmp", Reason::bmp_embedded_picture},
    {"q/rgb24rle24.bmp", Reason::bmp_rle24},
    {"q/rgb32-111110.bmp", Reason::too_many_colours},
    {"q/rgb32-7187.bmp", Reason::too_many_colours},
    {"q/rgb32-xbgr.bmp", Reason::too_many_colours},
    {"q/rgb32fakealpha.bmp", Reason::too_many_colours},
    {"q/rgb32h52.bmp", Reason::too_many_colours},
    {"q/rgba16-1924.bmp", Reason::too_many_colours},
    {"q/rgba16-4444.bmp", Reason::too_many_colours},
    {"q/rgba16-5551.bmp", Reason::too_many_colours},
    {"q/rgba32-1.bmp", Reason::too_many_colours},
    {"q/rgba32-1010102.bmp", Reason::too_many_colours},
    {"q/rgba32-2.bmp", Reason::too_many_colours},
    {"q/rgba32-61754.bmp", Reason::too_many_colours},
    {"q/rgba32-81284.bmp", Reason::too_many_colours},
    {"q/rgba32abf.bmp", Reason::too_many_colours},  // alpha bit fields
    {"q/rgba32h56.bmp", Reason::too_many_colours},
    {"q/rgba64.bmp", Reason::bmp_64_bits},
    {"b/badbitcount.bmp", Reason::bmp_bit_depth},  // 30,000 bits per pixel
    {"b/badbitssize.bmp", Reason::ok},  // the image size field is not used
    {"b/baddens1.bmp", Reason::ok},  // nor the densities
    {"b/baddens2.bmp", Reason::ok},
    {"b/badfilesize.bmp", Reason::ok},  // nor the file size
    {"b/badheadersize.bmp", Reason::ok},  // 66 bytes: the bytes behind the first 40 are skipped
    {"b/badpalettesize.bmp", Reason::bmp_colour_table_past_pixels},  // the table would run past the pixel-data offset
    {"b/badplanes.bmp", Reason::ok},  // nor the planes
    {"b/badrle.bmp", Reason::ok},  // runs past the row ends are dropped
    {"b/badrle4.bmp", Reason::ok},
    {"b/badrle4bis.bmp", Reason::ok},  // and so are deltas past them
    {"b/badrle4ter.bmp", Reason::ok},
    {"b/badrlebis.bmp", Reason::ok},
    {"b/badrleter.bmp", Reason::ok},
    {"b/badwidth.bmp", Reason::bmp_negative_width},  // a width of -127
    {"b/pal8badindex.bmp", Reason::bmp_index_past_table},
    {"b/reallybig.bmp", Reason::bmp_too_large},  // 3,000,000 x 2,000,000 at 24 bits
    {"b/rgb16-880.bmp", Reason::bmp_bad_colour_mask},  // 8-8-0: an empty blue mask
    {"b/rletopdown.bmp", Reason::bmp_rle_top_down},  // RLE8 with a negative height
    {"b/shortfile.bmp", Reason::bmp_truncated_pixels},  // cut inside the rows
};

TEST(Suite, EveryCopiedFileHasAnExpectedReason)
{
    std::set<std::string> listed;
    for (const SuiteCase& c : suite_cases) {
        listed.insert(c.file);
    }
    for (const char* dir : {"g", "q", "b"}) {
        for (const auto& entry : std::filesystem::directory_iterator(suite_dir + dir)) {
            const std::string name = std::string(dir) + "/" + entry.path().filename().string();
            EXPECT_TRUE(listed.count(name)) << name << " has no entry in the table";
        }
    }
}

class SuiteFiles : public testing::TestWithParam<SuiteCase> {};

TEST_P(SuiteFiles, DecodeWithTheirReason)
{
    const Decoded decoded = decode_suite_file(GetParam().file);
    ASSERT_EQ(decoded.reason, GetParam().reason);
    const IndexedImage& image = decoded.image;
    if (decoded.reason == Reason::too_many_colours) {
        // The samples are whole; they hold more than 255 reduced colours.
        DirectSamples samples;
        ASSERT_EQ(decode_bmp_samples(read_suite_file(GetParam().file), samples), Reason::ok);
        ASSERT_EQ(samples.rgb.size(), std::size_t{samples.width} * samples.height * 3);
        EXPECT_GT(reduced_colours(samples).size(), max_direct_colours);
    }
    if (decoded.reason != Reason::ok) {
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_TRUE(all_zero(image.palette));
        return;
    }
    EXPECT_EQ(image.pixels.size(), std::size_t{image.width} * image.height);
    // A picture that loads also converts: none uses all 256 indices.
    CbmImage cbm;
    std::uint32_t encoded_length = 0;
    EXPECT_EQ(encode_cbm(image, cbm, encoded_length), Reason::ok);
}

Reason decode_without_offset(std::span<const std::uint8_t> bytes, IndexedImage& image)
{
    return decode_bmp(bytes, image);
}

// The prefixes cut inside the headers, and a few through the rest: in
// rising order, each shorter than the file.
std::vector<std::size_t> cut_sizes(std::size_t n)
{
    std::set<std::size_t> sizes{0, 1, 2, 14, 18, 26, 54, n / 3, n / 2, n - 2, n - 1};
    std::erase_if(sizes, [n](std::size_t size) { return size >= n; });
    return {sizes.begin(), sizes.end()};
}

TEST_P(SuiteFiles, PrefixesDecodeAsTruncatedOrAsTheWholeFile)
{
    const Bytes file = read_suite_file(GetParam().file);
    ASSERT_GT(file.size(), 54u);
    expect_prefixes_truncated_then_whole(GetParam().file, file, decode_without_offset, cut_sizes(file.size()));
}

INSTANTIATE_TEST_SUITE_P(BmpSuite, SuiteFiles, testing::ValuesIn(suite_cases));

// Variants of one picture give its colour at every pixel.
struct SamePicture {
    const char* variant;
    const char* plain;
};

void PrintTo(const SamePicture& c, std::ostream* out) { *out << c.variant; }

class Variants : public testing::TestWithParam<SamePicture> {};

TEST_P(Variants, GiveThePlainPicturesColourAtEveryPixel)
{
    const Decoded variant = decode_suite_file(GetParam().variant);
    const Decoded plain = decode_suite_file(GetParam().plain);
    ASSERT_EQ(variant.reason, Reason::ok);
    ASSERT_EQ(plain.reason, Reason::ok);
    ASSERT_EQ(variant.image.width, plain.image.width);
    ASSERT_EQ(variant.image.height, plain.image.height);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < plain.image.pixels.size(); ++i) {
        differing += colour_at(variant.image, i) != colour_at(plain.image, i);
    }
    EXPECT_EQ(differing, 0u);
}

INSTANTIATE_TEST_SUITE_P(BmpSuite, Variants, testing::Values(
    SamePicture{"g/pal8-0.bmp", "g/pal8.bmp"},
    SamePicture{"g/pal8os2.bmp", "g/pal8.bmp"},
    SamePicture{"g/pal8v4.bmp", "g/pal8.bmp"},
    SamePicture{"g/pal8v5.bmp", "g/pal8.bmp"},
    SamePicture{"g/pal8topdown.bmp", "g/pal8.bmp"},
    SamePicture{"g/pal8rle.bmp", "g/pal8.bmp"},
    SamePicture{"q/pal8offs.bmp", "g/pal8.bmp"},
    SamePicture{"q/pal8oversizepal.bmp", "g/pal8.bmp"},
    SamePicture{"q/pal8os2-hs.bmp", "g/pal8.bmp"},
    SamePicture{"q/pal8os2-sz.bmp", "g/pal8.bmp"},
    SamePicture{"q/pal8os2sp.bmp", "g/pal8.bmp"},
    SamePicture{"q/pal8os2v2.bmp", "g/pal8.bmp"},
    SamePicture{"q/pal8os2v2-16.bmp", "g/pal8.bmp"},
    SamePicture{"q/pal8os2v2-40sz.bmp", "g/pal8.bmp"},
    SamePicture{"q/pal8os2v2-sz.bmp", "g/pal8.bmp"},
    SamePicture{"g/pal4rle.bmp", "g/pal4.bmp"},
    SamePicture{"g/pal1wb.bmp", "g/pal1.bmp"},
    SamePicture{"b/badbitssize.bmp", "g/pal1.bmp"},
    SamePicture{"b/baddens1.bmp", "g/pal1.bmp"},
    SamePicture{"b/baddens2.bmp", "g/pal1.bmp"},
    SamePicture{"b/badfilesize.bmp", "g/pal1.bmp"},
    SamePicture{"b/badheadersize.bmp", "g/pal1.bmp"},
    SamePicture{"b/badplanes.bmp", "g/pal1.bmp"}));

// Direct-colour variants of one picture: their 8-bit samples, reduced to 6
// bits, are the plain picture's at every pixel. Fields wider than 8 bits
// keep their top 8, which the suite's writer rounded differently from the
// 8-bit picture in some samples; reduced to 6 bits they all agree.
class DirectVariants : public testing::TestWithParam<SamePicture> {};

TEST_P(DirectVariants, GiveThePlainPicturesReducedColourAtEveryPixel)
{
    const DirectSamples variant = suite_samples(GetParam().variant);
    const DirectSamples plain = suite_samples(GetParam().plain);
    ASSERT_EQ(variant.width, plain.width);
    ASSERT_EQ(variant.height, plain.height);
    const std::vector<std::uint32_t> variant_colours = reduced_samples(variant);
    const std::vector<std::uint32_t> plain_colours = reduced_samples(plain);
    ASSERT_EQ(variant_colours.size(), std::size_t{plain.width} * plain.height);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < plain_colours.size(); ++i) {
        differing += variant_colours[i] != plain_colours[i];
    }
    EXPECT_EQ(differing, 0u);
}

INSTANTIATE_TEST_SUITE_P(BmpSuite, DirectVariants, testing::Values(
    SamePicture{"g/rgb24pal.bmp", "g/rgb24.bmp"},
    SamePicture{"g/rgb32.bmp", "g/rgb24.bmp"},
    SamePicture{"g/rgb32bf.bmp", "g/rgb24.bmp"},
    SamePicture{"g/rgb32bfdef.bmp", "g/rgb24.bmp"},
    SamePicture{"q/rgb24largepal.bmp", "g/rgb24.bmp"},
    SamePicture{"q/rgb24lprof.bmp", "g/rgb24.bmp"},
    SamePicture{"q/rgb32-111110.bmp", "g/rgb24.bmp"},
    SamePicture{"q/rgb32-7187.bmp", "g/rgb24.bmp"},
    SamePicture{"q/rgb32-xbgr.bmp", "g/rgb24.bmp"},
    SamePicture{"q/rgb32fakealpha.bmp", "g/rgb24.bmp"},
    SamePicture{"q/rgb32h52.bmp", "g/rgb24.bmp"},
    // The pictures with alpha have a translucent red patch where the
    // others are white: they are variants of each other.
    SamePicture{"q/rgba32-2.bmp", "q/rgba32-1.bmp"},
    SamePicture{"q/rgba32h56.bmp", "q/rgba32-1.bmp"},
    SamePicture{"q/rgba32abf.bmp", "q/rgba32-1.bmp"},
    SamePicture{"q/rgba32-1010102.bmp", "q/rgba32-1.bmp"},
    SamePicture{"q/rgba32-81284.bmp", "q/rgba32-1.bmp"},
    SamePicture{"g/rgb16bfdef.bmp", "g/rgb16.bmp"},
    SamePicture{"q/rgb16faketrns.bmp", "g/rgb16.bmp"},
    SamePicture{"q/rgba16-5551.bmp", "g/rgb16.bmp"},
    SamePicture{"g/rgb16-565pal.bmp", "g/rgb16-565.bmp"}));

// Variants with fields narrower than 8 bits hold the plain picture's 8-bit
// samples rounded to their widths; widening by repeating the bits keeps
// those top bits, so each sample's top bits are the rounded plain sample.
struct NarrowVariant {
    const char* variant;
    const char* plain;
    std::array<unsigned, 3> bits;  // compared bits of red, green, blue
};

void PrintTo(const NarrowVariant& c, std::ostream* out) { *out << c.variant; }

class NarrowVariants : public testing::TestWithParam<NarrowVariant> {};

TEST_P(NarrowVariants, HoldThePlainSamplesRoundedToTheirFieldWidths)
{
    const DirectSamples variant = suite_samples(GetParam().variant);
    const DirectSamples plain = suite_samples(GetParam().plain);
    ASSERT_EQ(variant.rgb.size(), plain.rgb.size());
    ASSERT_FALSE(plain.rgb.empty());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < plain.rgb.size(); ++i) {
        const unsigned bits = GetParam().bits[i % 3];
        const long top = (1L << bits) - 1;
        const long rounded = std::lround(static_cast<double>(plain.rgb[i]) * static_cast<double>(top) / 255.0);
        differing += (variant.rgb[i] >> (8 - bits)) != rounded;
    }
    EXPECT_EQ(differing, 0u);
}

INSTANTIATE_TEST_SUITE_P(BmpSuite, NarrowVariants, testing::Values(
    NarrowVariant{"g/rgb16.bmp", "g/rgb24.bmp", {5, 5, 5}},
    NarrowVariant{"g/rgb16-565.bmp", "g/rgb24.bmp", {5, 6, 5}},
    NarrowVariant{"q/rgba16-4444.bmp", "q/rgba32-1.bmp", {4, 4, 4}},
    NarrowVariant{"q/rgba32-61754.bmp", "q/rgba32-1.bmp", {6, 6, 5}}));

// RLE pictures that leave pixels undefined: those hold index 0 (a colour the
// plain picture does not use), every other pixel has the plain colour.
struct PartialPicture {
    const char* variant;
    const char* plain;
    bool ends_early;  // an early end of picture leaves the top row undefined
};

void PrintTo(const PartialPicture& c, std::ostream* out) { *out << c.variant; }

class PartialRle : public testing::TestWithParam<PartialPicture> {};

TEST_P(PartialRle, LeavesSkippedPixelsAtIndexZeroAndTheRestAsThePlainPicture)
{
    const Decoded variant = decode_suite_file(GetParam().variant);
    const Decoded plain = decode_suite_file(GetParam().plain);
    ASSERT_EQ(variant.reason, Reason::ok);
    ASSERT_EQ(plain.reason, Reason::ok);
    ASSERT_EQ(variant.image.pixels.size(), plain.image.pixels.size());
    const Bytes colour_0(variant.image.palette.begin(), variant.image.palette.begin() + 3);
    std::size_t undefined = 0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < plain.image.pixels.size(); ++i) {
        ASSERT_NE(colour_at(plain.image, i), colour_0);
        if (variant.image.pixels[i] == 0) {
            ++undefined;
        } else {
            differing += colour_at(variant.image, i) != colour_at(plain.image, i);
        }
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(undefined, 0u);
    EXPECT_LT(undefined, plain.image.pixels.size() / 2);
    if (GetParam().ends_early) {
        const auto top_row_end = variant.image.pixels.begin() + variant.image.width;
        EXPECT_TRUE(std::all_of(variant.image.pixels.begin(), top_row_end, [](auto p) { return p == 0; }));
    }
}

INSTANTIATE_TEST_SUITE_P(BmpSuite, PartialRle, testing::Values(
    PartialPicture{"q/pal8rletrns.bmp", "g/pal8.bmp", false},
    PartialPicture{"q/pal8rlecut.bmp", "g/pal8.bmp", true},
    PartialPicture{"q/pal4rletrns.bmp", "g/pal4.bmp", false},
    PartialPicture{"q/pal4rlecut.bmp", "g/pal4.bmp", true}));

}  // namespace
