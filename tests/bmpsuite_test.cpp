// Conformance with the public BMP suite: good (g/), questionable (q/) and
// bad (b/) files, each with the status it must decode with.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/bmp/bmp_decode_internal.h"
#include "bmp2cbm/base/direct_colour_internal.h"
#include "bmp2cbm/cbm/cbm_encode.h"
#include "scratch_dir.h"

using namespace bmp2cbm;

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string suite_dir = std::string(TEST_DATA_DIR) + "/bmpsuite/";

Bytes read_suite_file(const std::string& name)
{
    Bytes bytes = read_bytes(suite_dir + name);
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}

struct Decoded {
    LoadStatus status;
    IndexedImage image;
};

Decoded decode_suite_file(const std::string& name)
{
    Decoded decoded{LOAD_OK, {}};
    decoded.status = decode_bmp(read_suite_file(name), decoded.image);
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
    EXPECT_EQ(decode_bmp_samples(read_suite_file(name), samples), LOAD_OK) << name;
    return samples;
}

struct SuiteCase {
    const char* file;
    LoadStatus status;
};

void PrintTo(const SuiteCase& c, std::ostream* out) { *out << c.file; }

const SuiteCase suite_cases[] = {
    {"g/pal1.bmp", LOAD_OK},
    {"g/pal1bg.bmp", LOAD_OK},
    {"g/pal1wb.bmp", LOAD_OK},
    {"g/pal4.bmp", LOAD_OK},
    {"g/pal4gs.bmp", LOAD_OK},
    {"g/pal4rle.bmp", LOAD_OK},
    {"g/pal8-0.bmp", LOAD_OK},
    {"g/pal8.bmp", LOAD_OK},
    {"g/pal8gs.bmp", LOAD_OK},
    {"g/pal8nonsquare.bmp", LOAD_OK},
    {"g/pal8os2.bmp", LOAD_OK},
    {"g/pal8rle.bmp", LOAD_OK},
    {"g/pal8topdown.bmp", LOAD_OK},
    {"g/pal8v4.bmp", LOAD_OK},
    {"g/pal8v5.bmp", LOAD_OK},
    {"g/pal8w124.bmp", LOAD_OK},
    {"g/pal8w125.bmp", LOAD_OK},
    {"g/pal8w126.bmp", LOAD_OK},
    // True colour: most of these pictures hold thousands of colours.
    {"g/rgb16.bmp", LOAD_TOO_MANY_COLOURS},
    {"g/rgb16-565.bmp", LOAD_TOO_MANY_COLOURS},
    {"g/rgb16-565pal.bmp", LOAD_TOO_MANY_COLOURS},  // bit fields, with a colour table
    {"g/rgb16bfdef.bmp", LOAD_TOO_MANY_COLOURS},
    {"g/rgb24.bmp", LOAD_TOO_MANY_COLOURS},
    {"g/rgb24pal.bmp", LOAD_TOO_MANY_COLOURS},      // 24 bits, with a colour table
    {"g/rgb32.bmp", LOAD_TOO_MANY_COLOURS},
    {"g/rgb32bf.bmp", LOAD_TOO_MANY_COLOURS},
    {"g/rgb32bfdef.bmp", LOAD_TOO_MANY_COLOURS},
    {"q/pal1huffmsb.bmp", LOAD_UNSUPPORTED},   // Huffman 1D
    {"q/pal1p1.bmp", LOAD_OK},
    {"q/pal2.bmp", LOAD_OK},
    {"q/pal2color.bmp", LOAD_OK},
    {"q/pal4rlecut.bmp", LOAD_OK},
    {"q/pal4rletrns.bmp", LOAD_OK},
    {"q/pal8offs.bmp", LOAD_OK},
    {"q/pal8os2-hs.bmp", LOAD_OK},
    {"q/pal8os2-sz.bmp", LOAD_OK},
    {"q/pal8os2sp.bmp", LOAD_OK},
    {"q/pal8os2v2-16.bmp", LOAD_OK},
    {"q/pal8os2v2-40sz.bmp", LOAD_OK},
    {"q/pal8os2v2-sz.bmp", LOAD_OK},
    {"q/pal8os2v2.bmp", LOAD_OK},
    {"q/pal8oversizepal.bmp", LOAD_OK},
    {"q/pal8rlecut.bmp", LOAD_OK},
    {"q/pal8rletrns.bmp", LOAD_OK},
    {"q/rgb16-231.bmp", LOAD_OK},                   // 2, 3 and 1 bits: 62 colours
    {"q/rgb16-3103.bmp", LOAD_TOO_MANY_COLOURS},
    {"q/rgb16faketrns.bmp", LOAD_TOO_MANY_COLOURS},
    {"q/rgb24jpeg.bmp", LOAD_UNSUPPORTED},
    {"q/rgb24largepal.bmp", LOAD_TOO_MANY_COLOURS},
    {"q/rgb24lprof.bmp", LOAD_TOO_MANY_COLOURS},
    {"q/rgb24png.bmp", LOAD_UNSUPPORTED},
    {"q/rgb24rle24.bmp", LOAD_UNSUPPORTED},
    {"q/rgb32-111110.bmp", LOAD_TOO_MANY_COLOURS},
    {"q/rgb32-7187.bmp", LOAD_TOO_MANY_COLOURS},
    {"q/rgb32-xbgr.bmp", LOAD_TOO_MANY_COLOURS},
    {"q/rgb32fakealpha.bmp", LOAD_TOO_MANY_COLOURS},
    {"q/rgb32h52.bmp", LOAD_TOO_MANY_COLOURS},
    {"q/rgba16-1924.bmp", LOAD_TOO_MANY_COLOURS},
    {"q/rgba16-4444.bmp", LOAD_TOO_MANY_COLOURS},
    {"q/rgba16-5551.bmp", LOAD_TOO_MANY_COLOURS},
    {"q/rgba32-1.bmp", LOAD_TOO_MANY_COLOURS},
    {"q/rgba32-1010102.bmp", LOAD_TOO_MANY_COLOURS},
    {"q/rgba32-2.bmp", LOAD_TOO_MANY_COLOURS},
    {"q/rgba32-61754.bmp", LOAD_TOO_MANY_COLOURS},
    {"q/rgba32-81284.bmp", LOAD_TOO_MANY_COLOURS},
    {"q/rgba32abf.bmp", LOAD_TOO_MANY_COLOURS},     // alpha bit fields
    {"q/rgba32h56.bmp", LOAD_TOO_MANY_COLOURS},
    {"q/rgba64.bmp", LOAD_UNSUPPORTED},
    {"b/badbitcount.bmp", LOAD_CORRUPT},      // 30,000 bits per pixel
    {"b/badbitssize.bmp", LOAD_OK},           // the image size field is not used
    {"b/baddens1.bmp", LOAD_OK},              // nor the densities
    {"b/baddens2.bmp", LOAD_OK},
    {"b/badfilesize.bmp", LOAD_OK},           // nor the file size
    {"b/badheadersize.bmp", LOAD_OK},         // 66 bytes: the bytes behind the first 40 are skipped
    {"b/badpalettesize.bmp", LOAD_CORRUPT},   // the table would run past the pixel-data offset
    {"b/badplanes.bmp", LOAD_OK},             // nor the planes
    {"b/badrle.bmp", LOAD_OK},                // runs past the row ends are dropped
    {"b/badrle4.bmp", LOAD_OK},
    {"b/badrle4bis.bmp", LOAD_OK},            // and so are deltas past them
    {"b/badrle4ter.bmp", LOAD_OK},
    {"b/badrlebis.bmp", LOAD_OK},
    {"b/badrleter.bmp", LOAD_OK},
    {"b/badwidth.bmp", LOAD_TOO_LARGE},       // negative width
    {"b/pal8badindex.bmp", LOAD_CORRUPT},     // indices past the table
    {"b/reallybig.bmp", LOAD_TOO_LARGE},      // 3,000,000 x 2,000,000 at 24 bits
    {"b/rgb16-880.bmp", LOAD_CORRUPT},        // an empty blue mask
    {"b/rletopdown.bmp", LOAD_CORRUPT},
    {"b/shortfile.bmp", LOAD_TRUNCATED},
};

TEST(Suite, EveryCopiedFileHasAnExpectedStatus)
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

TEST_P(SuiteFiles, DecodeWithTheirStatus)
{
    const Decoded decoded = decode_suite_file(GetParam().file);
    ASSERT_EQ(decoded.status, GetParam().status);
    const IndexedImage& image = decoded.image;
    if (decoded.status == LOAD_TOO_MANY_COLOURS) {
        // The samples are whole; they hold more than 255 reduced colours.
        DirectSamples samples;
        ASSERT_EQ(decode_bmp_samples(read_suite_file(GetParam().file), samples), LOAD_OK);
        ASSERT_EQ(samples.rgb.size(), std::size_t{samples.width} * samples.height * 3);
        EXPECT_GT(reduced_colours(samples).size(), max_direct_colours);
    }
    if (decoded.status != LOAD_OK) {
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_TRUE(image.palette.empty());
        return;
    }
    EXPECT_EQ(image.pixels.size(), std::size_t{image.width} * image.height);
    EXPECT_EQ(image.palette.size(), palette_block_size);
    // A picture that loads also converts: none uses all 256 indices.
    CbmImage cbm;
    std::uint32_t encoded_length = 0;
    EXPECT_EQ(build_cbm(image, cbm, encoded_length), ENCODE_OK);
}

TEST_P(SuiteFiles, PrefixesDecodeAsTruncatedOrAsTheWholeFile)
{
    const Bytes file = read_suite_file(GetParam().file);
    IndexedImage whole;
    const LoadStatus status = decode_bmp(file, whole);
    const std::size_t n = file.size();
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{14},
                                   std::size_t{18}, std::size_t{26}, std::size_t{54}, n / 3, n / 2,
                                   n - 2, n - 1}) {
        IndexedImage part;
        const LoadStatus part_status = decode_bmp(std::span(file).first(std::min(size, n)), part);
        if (part_status == LOAD_TRUNCATED) {
            continue;
        }
        ASSERT_EQ(part_status, status) << "cut at " << size;
        EXPECT_EQ(part.pixels, whole.pixels) << "cut at " << size;
        EXPECT_EQ(part.palette, whole.palette) << "cut at " << size;
    }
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
    ASSERT_EQ(variant.status, LOAD_OK);
    ASSERT_EQ(plain.status, LOAD_OK);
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
    ASSERT_EQ(variant.status, LOAD_OK);
    ASSERT_EQ(plain.status, LOAD_OK);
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
