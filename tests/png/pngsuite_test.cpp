// Conformance with the public PNG suite (tests/data/pngsuite/png): every
// file with the reason it must decode with, and every file that decodes
// compared pixel by pixel with the picture Pillow's own PNG decoder gives
// (reference/, made by make_reference.py there).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/loader/loader.h"
#include "bmp2cbm/png/png_decode_internal.h"
#include "support/bytes.h"
#include "support/netpbm_reader.h"
#include "support/png_builder.h"
#include "support/prefixes.h"
#include "support/print_reason.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

const std::string suite_dir = std::string(TEST_DATA_DIR) + "/pngsuite/";

struct SuiteCase {
    const char* file;
    Reason reason;
};

void PrintTo(const SuiteCase& c, std::ostream* out) { *out << c.file; }

// Every file but the x* ones is valid: it loads, or it is direct colour
// with more than 255 reduced colours. The x* files are broken on purpose:
// libpng finds those with a bad header field, a bad CRC or no image data
// damaged, and those whose signature is damaged are not told to be PNG
// files at all, as for any file of no kind that is read.
const SuiteCase suite_cases[] = {
    {"basi0g01.png", Reason::ok},
    {"basi0g02.png", Reason::ok},
    {"basi0g04.png", Reason::ok},
    {"basi0g08.png", Reason::ok},
    {"basi0g16.png", Reason::ok},
    {"basi2c08.png", Reason::ok},
    {"basi2c16.png", Reason::too_many_colours},
    {"basi3p01.png", Reason::ok},
    {"basi3p02.png", Reason::ok},
    {"basi3p04.png", Reason::ok},
    {"basi3p08.png", Reason::ok},
    {"basi4a08.png", Reason::ok},
    {"basi4a16.png", Reason::ok},
    {"basi6a08.png", Reason::ok},
    {"basi6a16.png", Reason::ok},
    {"basn0g01.png", Reason::ok},
    {"basn0g02.png", Reason::ok},
    {"basn0g04.png", Reason::ok},
    {"basn0g08.png", Reason::ok},
    {"basn0g16.png", Reason::ok},
    {"basn2c08.png", Reason::ok},
    {"basn2c16.png", Reason::too_many_colours},
    {"basn3p01.png", Reason::ok},
    {"basn3p02.png", Reason::ok},
    {"basn3p04.png", Reason::ok},
    {"basn3p08.png", Reason::ok},
    {"basn4a08.png", Reason::ok},
    {"basn4a16.png", Reason::ok},
    {"basn6a08.png", Reason::ok},
    {"basn6a16.png", Reason::ok},
    {"bgai4a08.png", Reason::ok},
    {"bgai4a16.png", Reason::ok},
    {"bgan6a08.png", Reason::ok},
    {"bgan6a16.png", Reason::ok},
    {"bgbn4a08.png", Reason::ok},
    {"bggn4a16.png", Reason::ok},
    {"bgwn6a08.png", Reason::ok},
    {"bgyn6a16.png", Reason::ok},
    {"ccwn2c08.png", Reason::too_many_colours},
    {"ccwn3p08.png", Reason::ok},
    {"cdfn2c08.png", Reason::ok},
    {"cdhn2c08.png", Reason::ok},
    {"cdsn2c08.png", Reason::ok},
    {"cdun2c08.png", Reason::ok},
    {"ch1n3p04.png", Reason::ok},
    {"ch2n3p08.png", Reason::ok},
    {"cm0n0g04.png", Reason::ok},
    {"cm7n0g04.png", Reason::ok},
    {"cm9n0g04.png", Reason::ok},
    {"cs3n2c16.png", Reason::ok},
    {"cs3n3p08.png", Reason::ok},
    {"cs5n2c08.png", Reason::ok},
    {"cs5n3p08.png", Reason::ok},
    {"cs8n2c08.png", Reason::ok},
    {"cs8n3p08.png", Reason::ok},
    {"ct0n0g04.png", Reason::ok},
    {"ct1n0g04.png", Reason::ok},
    {"cten0g04.png", Reason::ok},
    {"ctfn0g04.png", Reason::ok},
    {"ctgn0g04.png", Reason::ok},
    {"cthn0g04.png", Reason::ok},
    {"ctjn0g04.png", Reason::ok},
    {"ctzn0g04.png", Reason::ok},
    {"exif2c08.png", Reason::ok},
    {"f00n0g08.png", Reason::ok},
    {"f00n2c08.png", Reason::too_many_colours},
    {"f01n0g08.png", Reason::ok},
    {"f01n2c08.png", Reason::too_many_colours},
    {"f02n0g08.png", Reason::ok},
    {"f02n2c08.png", Reason::too_many_colours},
    {"f03n0g08.png", Reason::ok},
    {"f03n2c08.png", Reason::too_many_colours},
    {"f04n0g08.png", Reason::ok},
    {"f04n2c08.png", Reason::too_many_colours},
    {"f99n0g04.png", Reason::ok},
    {"g03n0g16.png", Reason::ok},
    {"g03n2c08.png", Reason::ok},
    {"g03n3p04.png", Reason::ok},
    {"g04n0g16.png", Reason::ok},
    {"g04n2c08.png", Reason::ok},
    {"g04n3p04.png", Reason::ok},
    {"g05n0g16.png", Reason::ok},
    {"g05n2c08.png", Reason::ok},
    {"g05n3p04.png", Reason::ok},
    {"g07n0g16.png", Reason::ok},
    {"g07n2c08.png", Reason::ok},
    {"g07n3p04.png", Reason::ok},
    {"g10n0g16.png", Reason::ok},
    {"g10n2c08.png", Reason::ok},
    {"g10n3p04.png", Reason::ok},
    {"g25n0g16.png", Reason::ok},
    {"g25n2c08.png", Reason::ok},
    {"g25n3p04.png", Reason::ok},
    {"oi1n0g16.png", Reason::ok},
    {"oi1n2c16.png", Reason::too_many_colours},
    {"oi2n0g16.png", Reason::ok},
    {"oi2n2c16.png", Reason::too_many_colours},
    {"oi4n0g16.png", Reason::ok},
    {"oi4n2c16.png", Reason::too_many_colours},
    {"oi9n0g16.png", Reason::ok},
    {"oi9n2c16.png", Reason::too_many_colours},
    {"pp0n2c16.png", Reason::too_many_colours},
    {"pp0n6a08.png", Reason::ok},
    {"ps1n0g08.png", Reason::ok},
    {"ps1n2c16.png", Reason::too_many_colours},
    {"ps2n0g08.png", Reason::ok},
    {"ps2n2c16.png", Reason::too_many_colours},
    {"s01i3p01.png", Reason::ok},
    {"s01n3p01.png", Reason::ok},
    {"s02i3p01.png", Reason::ok},
    {"s02n3p01.png", Reason::ok},
    {"s03i3p01.png", Reason::ok},
    {"s03n3p01.png", Reason::ok},
    {"s04i3p01.png", Reason::ok},
    {"s04n3p01.png", Reason::ok},
    {"s05i3p02.png", Reason::ok},
    {"s05n3p02.png", Reason::ok},
    {"s06i3p02.png", Reason::ok},
    {"s06n3p02.png", Reason::ok},
    {"s07i3p02.png", Reason::ok},
    {"s07n3p02.png", Reason::ok},
    {"s08i3p02.png", Reason::ok},
    {"s08n3p02.png", Reason::ok},
    {"s09i3p02.png", Reason::ok},
    {"s09n3p02.png", Reason::ok},
    {"s32i3p04.png", Reason::ok},
    {"s32n3p04.png", Reason::ok},
    {"s33i3p04.png", Reason::ok},
    {"s33n3p04.png", Reason::ok},
    {"s34i3p04.png", Reason::ok},
    {"s34n3p04.png", Reason::ok},
    {"s35i3p04.png", Reason::ok},
    {"s35n3p04.png", Reason::ok},
    {"s36i3p04.png", Reason::ok},
    {"s36n3p04.png", Reason::ok},
    {"s37i3p04.png", Reason::ok},
    {"s37n3p04.png", Reason::ok},
    {"s38i3p04.png", Reason::ok},
    {"s38n3p04.png", Reason::ok},
    {"s39i3p04.png", Reason::ok},
    {"s39n3p04.png", Reason::ok},
    {"s40i3p04.png", Reason::ok},
    {"s40n3p04.png", Reason::ok},
    {"tbbn0g04.png", Reason::ok},
    {"tbbn2c16.png", Reason::too_many_colours},
    {"tbbn3p08.png", Reason::ok},
    {"tbgn2c16.png", Reason::too_many_colours},
    {"tbgn3p08.png", Reason::ok},
    {"tbrn2c08.png", Reason::too_many_colours},
    {"tbwn0g16.png", Reason::ok},
    {"tbwn3p08.png", Reason::ok},
    {"tbyn3p08.png", Reason::ok},
    {"tm3n3p02.png", Reason::ok},
    {"tp0n0g08.png", Reason::ok},
    {"tp0n2c08.png", Reason::too_many_colours},
    {"tp0n3p08.png", Reason::ok},
    {"tp1n3p08.png", Reason::ok},
    {"xc1n0g08.png", Reason::png_damaged},  // colour type 1
    {"xc9n2c08.png", Reason::png_damaged},  // colour type 9
    {"xcrn0g04.png", Reason::unknown_kind},  // signature with each LF made a CR, as by a text transfer
    {"xcsn0g01.png", Reason::png_damaged},  // IDAT CRC
    {"xd0n2c08.png", Reason::png_damaged},  // bit depth 0
    {"xd3n2c08.png", Reason::png_damaged},  // bit depth 3
    {"xd9n2c08.png", Reason::png_damaged},  // bit depth 99
    {"xdtn0g01.png", Reason::png_damaged},  // no IDAT chunk
    {"xhdn0g08.png", Reason::png_damaged},  // IHDR CRC
    {"xlfn0g04.png", Reason::unknown_kind},  // signature with each CR made an LF
    {"xs1n0g01.png", Reason::unknown_kind},  // signature byte 1 without its high bit
    {"xs2n0g01.png", Reason::unknown_kind},  // signature byte 2 is 'Q'
    {"xs4n0g01.png", Reason::unknown_kind},  // signature byte 4 in lower case
    {"xs7n0g01.png", Reason::unknown_kind},  // signature without its byte 0x1A
    {"z00n2c08.png", Reason::too_many_colours},
    {"z03n2c08.png", Reason::too_many_colours},
    {"z06n2c08.png", Reason::too_many_colours},
    {"z09n2c08.png", Reason::too_many_colours},
};

std::string name_of(const SuiteCase& c) { return std::string(c.file).substr(0, std::string(c.file).size() - 4); }

Bytes read_suite_file(const std::string& file)
{
    Bytes bytes = read_bytes(suite_dir + "png/" + file);
    EXPECT_FALSE(bytes.empty()) << file;
    return bytes;
}

TEST(PngSuite, EveryCopiedFileHasAnEntryAndEveryEntryAFile)
{
    std::set<std::string> listed;
    for (const SuiteCase& c : suite_cases) {
        listed.insert(c.file);
    }
    std::set<std::string> present;
    for (const auto& entry : std::filesystem::directory_iterator(suite_dir + "png")) {
        present.insert(entry.path().filename().string());
    }
    EXPECT_EQ(listed, present);
}

class PngSuiteFiles : public testing::TestWithParam<SuiteCase> {};

TEST_P(PngSuiteFiles, DecodeWithTheirReason)
{
    const Bytes file = read_suite_file(GetParam().file);
    IndexedImage image;
    ASSERT_EQ(decode_indexed(file, image), GetParam().reason);
    if (GetParam().reason != Reason::ok) {
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_TRUE(all_zero(image.palette));
        return;
    }
    EXPECT_EQ(image.pixels.size(), std::size_t{image.width} * image.height);
    // A picture that loads also converts, unless it is a palette picture
    // using all 256 indices (per its reference) whose 256 colours differ
    // once reduced to 6 bits, as for any palettized kind.
    const NetpbmPicture indices = read_netpbm(suite_dir + "reference/" + name_of(GetParam()) + ".pgm");
    const bool all_256 = std::set<std::uint16_t>(indices.samples.begin(), indices.samples.end()).size() == 256;
    std::set<Bytes> reduced_colours;
    for (std::size_t i = 0; i < palette_entry_count; ++i) {
        reduced_colours.insert(Bytes(&image.palette[3 * i], &image.palette[3 * i + 3]));
    }
    const bool refused = all_256 && reduced_colours.size() == palette_entry_count;
    CbmImage cbm;
    std::uint32_t encoded_length = 0;
    EXPECT_EQ(encode_cbm(image, cbm, encoded_length), refused ? Reason::all_256_colours : Reason::ok);
}

bool is_readable(Reason reason) { return reason == Reason::ok || reason == Reason::too_many_colours; }

// The 8-bit red, green and blue of every pixel of samples (its alpha
// apart: the references hold the colours alone).
Bytes rgb_of(const PngSamples& samples)
{
    Bytes rgb;
    if (!is_palettized(samples)) {
        for (std::size_t i = 0; i < samples.samples.size(); i += rgba_pixel_size) {
            rgb.insert(rgb.end(), samples.samples.begin() + static_cast<std::ptrdiff_t>(i),
                       samples.samples.begin() + static_cast<std::ptrdiff_t>(i + 3));
        }
        return rgb;
    }
    for (const std::uint8_t index : samples.samples) {
        const auto entry = samples.plte.begin() + static_cast<std::ptrdiff_t>(3 * index);
        rgb.insert(rgb.end(), entry, entry + 3);
    }
    return rgb;
}

std::size_t reduced_colour_count(const Bytes& rgb)
{
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        colours.insert(std::uint32_t{to_6_bits(rgb[i])} << 12 | std::uint32_t{to_6_bits(rgb[i + 1])} << 6 |
                       to_6_bits(rgb[i + 2]));
    }
    return colours.size();
}

TEST_P(PngSuiteFiles, GiveTheReferencePictureAtEveryPixel)
{
    if (!is_readable(GetParam().reason)) {
        EXPECT_FALSE(std::filesystem::exists(suite_dir + "reference/" + name_of(GetParam()) + ".ppm"));
        return;
    }
    const NetpbmPicture reference = read_netpbm(suite_dir + "reference/" + name_of(GetParam()) + ".ppm");
    ASSERT_EQ(reference.channels, 3u) << "no reference picture";
    PngSamples samples;
    ASSERT_EQ(read_png_samples(read_suite_file(GetParam().file), samples), Reason::ok);
    ASSERT_EQ(samples.width, reference.width);
    ASSERT_EQ(samples.height, reference.height);
    const Bytes expected = rgb_8_bits(reference);
    const Bytes got = rgb_of(samples);
    ASSERT_EQ(got.size(), expected.size());
    const auto wrong = std::mismatch(got.begin(), got.end(), expected.begin());
    EXPECT_TRUE(wrong.first == got.end()) << "first wrong sample at byte " << (wrong.first - got.begin());
    if (is_palettized(samples)) {
        const NetpbmPicture indices = read_netpbm(suite_dir + "reference/" + name_of(GetParam()) + ".pgm");
        ASSERT_EQ(indices.channels, 1u) << "no reference indices";
        EXPECT_TRUE(std::equal(samples.samples.begin(), samples.samples.end(), indices.samples.begin(),
                               indices.samples.end()));
    } else {
        // Direct colour loads exactly when the reference holds at most 255
        // reduced colours.
        EXPECT_EQ(GetParam().reason == Reason::ok, reduced_colour_count(expected) <= 255);
    }
    if (GetParam().reason != Reason::ok) {
        return;
    }
    IndexedImage image;
    ASSERT_EQ(decode_png(read_suite_file(GetParam().file), image), Reason::ok);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
            differing += image.palette[3 * image.pixels[i] + c] != to_6_bits(expected[3 * i + c]);
        }
    }
    EXPECT_EQ(differing, 0u);
}

// The prefixes where a decoder that reads too far or too little would go
// wrong: every size through IHDR, and around the start of every chunk,
// the end of its header and of its data, and its end; and a few sizes in
// between. Every prefix of a file would take too long for the whole suite.
std::vector<std::size_t> telling_prefix_sizes(const Bytes& file)
{
    std::set<std::size_t> sizes;
    for (std::size_t size = 0; size <= 40; ++size) {
        sizes.insert(size);
    }
    for (const PngChunkPlace& chunk : png_chunks(file)) {
        for (const std::size_t at : {chunk.start, chunk.start + 8, chunk.end - 4, chunk.end}) {
            sizes.insert({at - 1, at, at + 1});
        }
    }
    for (std::size_t eighth = 1; eighth < 8; ++eighth) {
        sizes.insert(file.size() * eighth / 8);
    }
    std::vector<std::size_t> below;
    std::copy_if(sizes.begin(), sizes.end(), std::back_inserter(below),
                 [&](std::size_t size) { return size < file.size(); });
    return below;
}

// The suite's files end with IEND, which the decoder reads to its end, so
// no shorter prefix decodes as the whole file.
TEST_P(PngSuiteFiles, PrefixesAreTruncatedThenWhole)
{
    const Bytes file = read_suite_file(GetParam().file);
    const auto decode = [](std::span<const std::uint8_t> bytes, IndexedImage& image) {
        return decode_png(bytes, image);
    };
    const auto first_whole =
        expect_prefixes_truncated_then_whole(GetParam().file, file, decode, telling_prefix_sizes(file));
    if (GetParam().reason == Reason::unknown_kind) {
        // A damaged signature is told at its first wrong byte.
        const auto wrong = std::mismatch(png_signature.begin(), png_signature.end(), file.begin());
        EXPECT_EQ(first_whole, static_cast<std::size_t>(wrong.first - png_signature.begin()) + 1);
    } else if (GetParam().reason == Reason::ok || GetParam().reason == Reason::too_many_colours) {
        EXPECT_EQ(first_whole, std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(PngSuite, PngSuiteFiles, testing::ValuesIn(suite_cases),
                         [](const auto& info) { return name_of(info.param); });

// Each interlaced file of the suite (an i as fourth letter) and its twin
// stored without interlacing (an n there) give the same picture.
TEST(PngSuite, InterlacedFilesGiveThePictureOfTheirTwins)
{
    int twins = 0;
    for (const SuiteCase& c : suite_cases) {
        std::string twin = c.file;
        if (twin[3] != 'i' || c.file[0] == 'x') {
            continue;
        }
        twin[3] = 'n';
        if (!std::filesystem::exists(suite_dir + "png/" + twin)) {
            continue;
        }
        ++twins;
        PngSamples interlaced;
        PngSamples plain;
        ASSERT_EQ(read_png_samples(read_suite_file(c.file), interlaced), Reason::ok) << c.file;
        ASSERT_EQ(read_png_samples(read_suite_file(twin), plain), Reason::ok) << twin;
        EXPECT_TRUE(interlaced.interlaced) << c.file;
        EXPECT_FALSE(plain.interlaced) << twin;
        EXPECT_EQ(interlaced.width, plain.width) << c.file;
        EXPECT_EQ(interlaced.height, plain.height) << c.file;
        EXPECT_EQ(interlaced.samples, plain.samples) << c.file;
        EXPECT_EQ(interlaced.plte, plain.plte) << c.file;
        IndexedImage a;
        IndexedImage b;
        const Reason reason = decode_png(read_suite_file(c.file), a);
        EXPECT_EQ(decode_png(read_suite_file(twin), b), reason) << c.file;
        EXPECT_EQ(a.pixels, b.pixels) << c.file;
        EXPECT_EQ(a.palette, b.palette) << c.file;
    }
    EXPECT_EQ(twins, 33);
}

}  // namespace
