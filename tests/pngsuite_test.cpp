// Conformance with the public PNG suite (tests/data/pngsuite/png): every
// file with the status it must decode with, and every file that decodes
// compared pixel by pixel with the picture Pillow's own PNG decoder gives
// (reference/, made by make_reference.py there).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/loader/load_picture.h"
#include "netpbm_reader.h"
#include "bmp2cbm/png/png_decode_internal.h"
#include "scratch_dir.h"
#include "print_load_status.h"

using namespace bmp2cbm;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The directory has two parts: png/ holds the suite's files and reference/ the pictures they are
// compared with.
const std::string suite_dir = std::string(TEST_DATA_DIR) + "/pngsuite/";

// The status is the one decode_picture gives, which first has to tell the kind of the file. For a
// damaged signature this need not be what decode_png returns when called directly.
struct SuiteCase {
    const char* file;
    LoadStatus status;
};

void PrintTo(const SuiteCase& c, std::ostream* out) { *out << c.file; }

// Every file but the x* ones is valid: it loads, or it is direct colour
// with more than 255 reduced colours. The x* files are broken on purpose;
// those whose signature is damaged are not told to be PNG files at all, as
// for any file of no kind that is read.
const SuiteCase suite_cases[] = {
    {"basi0g01.png", LOAD_OK},
    {"basi0g02.png", LOAD_OK},
    {"basi0g04.png", LOAD_OK},
    {"basi0g08.png", LOAD_OK},
    {"basi0g16.png", LOAD_OK},
    {"basi2c08.png", LOAD_OK},
    {"basi2c16.png", LOAD_TOO_MANY_COLOURS},
    {"basi3p01.png", LOAD_OK},
    {"basi3p02.png", LOAD_OK},
    {"basi3p04.png", LOAD_OK},
    {"basi3p08.png", LOAD_OK},
    {"basi4a08.png", LOAD_OK},
    {"basi4a16.png", LOAD_OK},
    {"basi6a08.png", LOAD_OK},
    {"basi6a16.png", LOAD_OK},
    {"basn0g01.png", LOAD_OK},
    {"basn0g02.png", LOAD_OK},
    {"basn0g04.png", LOAD_OK},
    {"basn0g08.png", LOAD_OK},
    {"basn0g16.png", LOAD_OK},
    {"basn2c08.png", LOAD_OK},
    {"basn2c16.png", LOAD_TOO_MANY_COLOURS},
    {"basn3p01.png", LOAD_OK},
    {"basn3p02.png", LOAD_OK},
    {"basn3p04.png", LOAD_OK},
    {"basn3p08.png", LOAD_OK},
    {"basn4a08.png", LOAD_OK},
    {"basn4a16.png", LOAD_OK},
    {"basn6a08.png", LOAD_OK},
    {"basn6a16.png", LOAD_OK},
    {"bgai4a08.png", LOAD_OK},
    {"bgai4a16.png", LOAD_OK},
    {"bgan6a08.png", LOAD_OK},
    {"bgan6a16.png", LOAD_OK},
    {"bgbn4a08.png", LOAD_OK},
    {"bggn4a16.png", LOAD_OK},
    {"bgwn6a08.png", LOAD_OK},
    {"bgyn6a16.png", LOAD_OK},
    {"ccwn2c08.png", LOAD_TOO_MANY_COLOURS},
    {"ccwn3p08.png", LOAD_OK},
    {"cdfn2c08.png", LOAD_OK},
    {"cdhn2c08.png", LOAD_OK},
    {"cdsn2c08.png", LOAD_OK},
    {"cdun2c08.png", LOAD_OK},
    {"ch1n3p04.png", LOAD_OK},
    {"ch2n3p08.png", LOAD_OK},
    {"cm0n0g04.png", LOAD_OK},
    {"cm7n0g04.png", LOAD_OK},
    {"cm9n0g04.png", LOAD_OK},
    {"cs3n2c16.png", LOAD_OK},
    {"cs3n3p08.png", LOAD_OK},
    {"cs5n2c08.png", LOAD_OK},
    {"cs5n3p08.png", LOAD_OK},
    {"cs8n2c08.png", LOAD_OK},
    {"cs8n3p08.png", LOAD_OK},
    {"ct0n0g04.png", LOAD_OK},
    {"ct1n0g04.png", LOAD_OK},
    {"cten0g04.png", LOAD_OK},
    {"ctfn0g04.png", LOAD_OK},
    {"ctgn0g04.png", LOAD_OK},
    {"cthn0g04.png", LOAD_OK},
    {"ctjn0g04.png", LOAD_OK},
    {"ctzn0g04.png", LOAD_OK},
    {"exif2c08.png", LOAD_OK},
    {"f00n0g08.png", LOAD_OK},
    {"f00n2c08.png", LOAD_TOO_MANY_COLOURS},
    {"f01n0g08.png", LOAD_OK},
    {"f01n2c08.png", LOAD_TOO_MANY_COLOURS},
    {"f02n0g08.png", LOAD_OK},
    {"f02n2c08.png", LOAD_TOO_MANY_COLOURS},
    {"f03n0g08.png", LOAD_OK},
    {"f03n2c08.png", LOAD_TOO_MANY_COLOURS},
    {"f04n0g08.png", LOAD_OK},
    {"f04n2c08.png", LOAD_TOO_MANY_COLOURS},
    {"f99n0g04.png", LOAD_OK},
    {"g03n0g16.png", LOAD_OK},
    {"g03n2c08.png", LOAD_OK},
    {"g03n3p04.png", LOAD_OK},
    {"g04n0g16.png", LOAD_OK},
    {"g04n2c08.png", LOAD_OK},
    {"g04n3p04.png", LOAD_OK},
    {"g05n0g16.png", LOAD_OK},
    {"g05n2c08.png", LOAD_OK},
    {"g05n3p04.png", LOAD_OK},
    {"g07n0g16.png", LOAD_OK},
    {"g07n2c08.png", LOAD_OK},
    {"g07n3p04.png", LOAD_OK},
    {"g10n0g16.png", LOAD_OK},
    {"g10n2c08.png", LOAD_OK},
    {"g10n3p04.png", LOAD_OK},
    {"g25n0g16.png", LOAD_OK},
    {"g25n2c08.png", LOAD_OK},
    {"g25n3p04.png", LOAD_OK},
    {"oi1n0g16.png", LOAD_OK},
    {"oi1n2c16.png", LOAD_TOO_MANY_COLOURS},
    {"oi2n0g16.png", LOAD_OK},
    {"oi2n2c16.png", LOAD_TOO_MANY_COLOURS},
    {"oi4n0g16.png", LOAD_OK},
    {"oi4n2c16.png", LOAD_TOO_MANY_COLOURS},
    {"oi9n0g16.png", LOAD_OK},
    {"oi9n2c16.png", LOAD_TOO_MANY_COLOURS},
    {"pp0n2c16.png", LOAD_TOO_MANY_COLOURS},
    {"pp0n6a08.png", LOAD_OK},
    {"ps1n0g08.png", LOAD_OK},
    {"ps1n2c16.png", LOAD_TOO_MANY_COLOURS},
    {"ps2n0g08.png", LOAD_OK},
    {"ps2n2c16.png", LOAD_TOO_MANY_COLOURS},
    {"s01i3p01.png", LOAD_OK},
    {"s01n3p01.png", LOAD_OK},
    {"s02i3p01.png", LOAD_OK},
    {"s02n3p01.png", LOAD_OK},
    {"s03i3p01.png", LOAD_OK},
    {"s03n3p01.png", LOAD_OK},
    {"s04i3p01.png", LOAD_OK},
    {"s04n3p01.png", LOAD_OK},
    {"s05i3p02.png", LOAD_OK},
    {"s05n3p02.png", LOAD_OK},
    {"s06i3p02.png", LOAD_OK},
    {"s06n3p02.png", LOAD_OK},
    {"s07i3p02.png", LOAD_OK},
    {"s07n3p02.png", LOAD_OK},
    {"s08i3p02.png", LOAD_OK},
    {"s08n3p02.png", LOAD_OK},
    {"s09i3p02.png", LOAD_OK},
    {"s09n3p02.png", LOAD_OK},
    {"s32i3p04.png", LOAD_OK},
    {"s32n3p04.png", LOAD_OK},
    {"s33i3p04.png", LOAD_OK},
    {"s33n3p04.png", LOAD_OK},
    {"s34i3p04.png", LOAD_OK},
    {"s34n3p04.png", LOAD_OK},
    {"s35i3p04.png", LOAD_OK},
    {"s35n3p04.png", LOAD_OK},
    {"s36i3p04.png", LOAD_OK},
    {"s36n3p04.png", LOAD_OK},
    {"s37i3p04.png", LOAD_OK},
    {"s37n3p04.png", LOAD_OK},
    {"s38i3p04.png", LOAD_OK},
    {"s38n3p04.png", LOAD_OK},
    {"s39i3p04.png", LOAD_OK},
    {"s39n3p04.png", LOAD_OK},
    {"s40i3p04.png", LOAD_OK},
    {"s40n3p04.png", LOAD_OK},
    {"tbbn0g04.png", LOAD_OK},
    {"tbbn2c16.png", LOAD_TOO_MANY_COLOURS},
    {"tbbn3p08.png", LOAD_OK},
    {"tbgn2c16.png", LOAD_TOO_MANY_COLOURS},
    {"tbgn3p08.png", LOAD_OK},
    {"tbrn2c08.png", LOAD_TOO_MANY_COLOURS},
    {"tbwn0g16.png", LOAD_OK},
    {"tbwn3p08.png", LOAD_OK},
    {"tbyn3p08.png", LOAD_OK},
    {"tm3n3p02.png", LOAD_OK},
    {"tp0n0g08.png", LOAD_OK},
    {"tp0n2c08.png", LOAD_TOO_MANY_COLOURS},
    {"tp0n3p08.png", LOAD_OK},
    {"tp1n3p08.png", LOAD_OK},
    {"xc1n0g08.png", LOAD_CORRUPT},  // colour type 1
    {"xc9n2c08.png", LOAD_CORRUPT},  // colour type 9
    {"xcrn0g04.png", LOAD_UNKNOWN_KIND},  // signature with each LF made a CR, as by a text transfer
    {"xcsn0g01.png", LOAD_CORRUPT},  // IDAT CRC
    {"xd0n2c08.png", LOAD_CORRUPT},  // bit depth 0
    {"xd3n2c08.png", LOAD_CORRUPT},  // bit depth 3
    {"xd9n2c08.png", LOAD_CORRUPT},  // bit depth 99
    {"xdtn0g01.png", LOAD_CORRUPT},  // no IDAT chunk
    {"xhdn0g08.png", LOAD_CORRUPT},  // IHDR CRC
    {"xlfn0g04.png", LOAD_UNKNOWN_KIND},  // signature with each CR made an LF
    {"xs1n0g01.png", LOAD_UNKNOWN_KIND},  // signature byte 1 without its high bit
    {"xs2n0g01.png", LOAD_UNKNOWN_KIND},  // signature byte 2 is 'Q'
    {"xs4n0g01.png", LOAD_UNKNOWN_KIND},  // signature byte 4 in lower case
    {"xs7n0g01.png", LOAD_UNKNOWN_KIND},  // signature without its byte 0x1A
    {"z00n2c08.png", LOAD_TOO_MANY_COLOURS},
    {"z03n2c08.png", LOAD_TOO_MANY_COLOURS},
    {"z06n2c08.png", LOAD_TOO_MANY_COLOURS},
    {"z09n2c08.png", LOAD_TOO_MANY_COLOURS},
};

// Removes the four characters of ".png". The result serves both as the stem of the reference files
// and as the test name, where a dot is not allowed.
std::string name_of(const SuiteCase& c) { return std::string(c.file).substr(0, std::string(c.file).size() - 4); }

// An empty result is recorded as a failure but still returned, so the caller's own checks run on
// no bytes.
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
    // The directory is listed without a filter on the extension, so a stray file of any kind in it
    // fails the test too.
    for (const auto& entry : std::filesystem::directory_iterator(suite_dir + "png")) {
        present.insert(entry.path().filename().string());
    }
    EXPECT_EQ(listed, present);
}

// The three TEST_P bodies below share this fixture, so each entry of the table runs through all of
// them.
class PngSuiteFiles : public testing::TestWithParam<SuiteCase> {};

TEST_P(PngSuiteFiles, DecodeWithTheirStatus)
{
    const Bytes file = read_suite_file(GetParam().file);
    IndexedImage image;
    // This goes through decode_picture and not decode_png, because the LOAD_UNKNOWN_KIND entries
    // depend on the step that recognises the kind of a file.
    ASSERT_EQ(decode_picture(file, image), GetParam().status);
    if (GetParam().status != LOAD_OK) {
        // A refused file must leave no partial picture, neither when it is corrupt nor when it
        // merely has too many colours.
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_TRUE(image.palette.empty());
        return;
    }
    EXPECT_EQ(image.pixels.size(), std::size_t{image.width} * image.height);
    // The palette is a full block even when the picture uses few colours.
    EXPECT_EQ(image.palette.size(), palette_block_size);
    // A picture that loads also converts, unless it is a palette picture
    // using all 256 indices (per its reference), as for any palettized kind.
    const NetpbmPicture indices = read_netpbm(suite_dir + "reference/" + name_of(GetParam()) + ".pgm");
    // The distinct indices are counted in the reference and not in image.pixels, so a decoding
    // error cannot alter the expectation along with the result. A picture using 255 different
    // indices must convert; one using 256 must be refused.
    const bool all_256 = std::set<std::uint16_t>(indices.samples.begin(), indices.samples.end()).size() == 256;
    CbmImage cbm;
    std::uint32_t encoded_length = 0;
    EXPECT_EQ(build_cbm(image, cbm, encoded_length), all_256 ? ENCODE_TOO_MANY_COLOURS : ENCODE_OK);
}

// A file with too many colours is still a valid PNG. Its samples can be read and compared, and
// just the step to an indexed picture fails.
bool is_readable(LoadStatus status) { return status == LOAD_OK || status == LOAD_TOO_MANY_COLOURS; }

// The 8-bit red, green and blue of every pixel of samples.
Bytes rgb_of(const PngSamples& samples)
{
    // Direct colour samples already hold three bytes for each pixel and are returned as they are.
    // Palette samples hold one index for each pixel and are looked up below.
    if (!is_palettized(samples)) {
        return samples.samples;
    }
    Bytes rgb;
    for (const std::uint8_t index : samples.samples) {
        // The index is promoted to int before the multiplication, so 255 gives 765 and does not
        // wrap. Each index must lie within the stored palette, since the three bytes are taken
        // without a check.
        const auto entry = samples.plte.begin() + static_cast<std::ptrdiff_t>(3 * index);
        rgb.insert(rgb.end(), entry, entry + 3);
    }
    return rgb;
}

// Counts colours after reduction to 6 bits a component, so 8-bit colours that reduce to the same
// value count once. The length must be a multiple of 3, because each step reads three bytes.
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
    if (!is_readable(GetParam().status)) {
        // A broken file must have no reference picture. If one exists, the table and the reference
        // directory disagree about the file.
        EXPECT_FALSE(std::filesystem::exists(suite_dir + "reference/" + name_of(GetParam()) + ".ppm"));
        return;
    }
    const NetpbmPicture reference = read_netpbm(suite_dir + "reference/" + name_of(GetParam()) + ".ppm");
    // Three channels are expected for grey files as well. The check also catches a reference that
    // could not be read.
    ASSERT_EQ(reference.channels, 3u) << "no reference picture";
    PngSamples samples;
    // The samples are compared before any reduction, at 8 bits a component. This also covers the
    // files that decode_png refuses for their number of colours.
    ASSERT_EQ(read_png_samples(read_suite_file(GetParam().file), samples), LOAD_OK);
    ASSERT_EQ(samples.width, reference.width);
    ASSERT_EQ(samples.height, reference.height);
    const Bytes expected = rgb_8_bits(reference);
    const Bytes got = rgb_of(samples);
    // The sizes must match before std::mismatch runs: given one end iterator, it walks expected as
    // far as got reaches and would read past a shorter vector.
    ASSERT_EQ(got.size(), expected.size());
    const auto wrong = std::mismatch(got.begin(), got.end(), expected.begin());
    // The reported offset leads to the pixel: byte 7 is 7 / 3 = 2 with remainder 1, the green of
    // pixel 2.
    EXPECT_TRUE(wrong.first == got.end()) << "first wrong sample at byte " << (wrong.first - got.begin());
    // Equal colours do not prove equal indices, since a palette may hold the same colour twice.
    // Palette files therefore have their indices compared too, in the form of std::equal that also
    // compares the lengths.
    if (is_palettized(samples)) {
        const NetpbmPicture indices = read_netpbm(suite_dir + "reference/" + name_of(GetParam()) + ".pgm");
        ASSERT_EQ(indices.channels, 1u) << "no reference indices";
        EXPECT_TRUE(std::equal(samples.samples.begin(), samples.samples.end(), indices.samples.begin(),
                               indices.samples.end()));
    } else {
        // Direct colour loads exactly when the reference holds at most 255
        // reduced colours.
        EXPECT_EQ(GetParam().status == LOAD_OK, reduced_colour_count(expected) <= 255);
    }
    // For a picture with too many colours the samples are all there is to compare, as no indexed
    // image comes out of it.
    if (GetParam().status != LOAD_OK) {
        return;
    }
    IndexedImage image;
    // The second decode takes the full path to an indexed image, so the reduction and the palette
    // are tested on top of the samples checked above.
    ASSERT_EQ(decode_png(read_suite_file(GetParam().file), image), LOAD_OK);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
            // Each comparison adds 0 or 1, so the total is the number of wrong components. Colours
            // are compared through the palette and not by index, because a direct colour file has
            // no indices of its own to compare with. The reference is reduced to 6 bits first, the
            // range the image's palette uses.
            differing += image.palette[3 * image.pixels[i] + c] != to_6_bits(expected[3 * i + c]);
        }
    }
    EXPECT_EQ(differing, 0u);
}

// A shortened file may be reported as truncated. Any other outcome must equal that of the whole
// file, which holds for the broken files too: either the cut comes first or the same error is
// found.
TEST_P(PngSuiteFiles, PrefixesDecodeAsTruncatedOrAsTheWholeFile)
{
    const Bytes file = read_suite_file(GetParam().file);
    IndexedImage whole;
    // The status comes from decode_png itself and not from the table, whose statuses belong to
    // decode_picture.
    const LoadStatus status = decode_png(file, whole);
    const std::size_t n = file.size();
    // The fixed sizes follow the layout of a PNG: 8 ends the signature, 16 ends the length and
    // type of the first chunk, and 33 ends the IHDR chunk (8 + 25). Taking 12 bytes off the end
    // removes an IEND chunk, which has no data, and taking one off cuts its CRC.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{8}, std::size_t{16}, std::size_t{33},
                                   n / 3, n / 2, n - 12, n - 1}) {
        IndexedImage part;
        // The minimum keeps each cut inside the file. It covers a file shorter than 33 bytes, and
        // also n - 12 for a smaller n, which wraps to a huge unsigned value and is brought back to
        // n.
        const LoadStatus part_status = decode_png(std::span(file).first(std::min(size, n)), part);
        if (part_status == LOAD_TRUNCATED) {
            continue;
        }
        ASSERT_EQ(part_status, status) << "cut at " << size;
        // When decoding succeeds in spite of the cut, for instance with just the end chunk gone,
        // the picture must be complete. A partly filled one under the same status fails here.
        EXPECT_EQ(part.pixels, whole.pixels) << "cut at " << size;
        EXPECT_EQ(part.palette, whole.palette) << "cut at " << size;
    }
}

// Each case is named after its file without the extension, so a single file can be picked with a
// test filter.
INSTANTIATE_TEST_SUITE_P(PngSuite, PngSuiteFiles, testing::ValuesIn(suite_cases),
                         [](const auto& info) { return name_of(info.param); });

// Each interlaced file of the suite (an i as fourth letter) and its twin
// stored without interlacing (an n there) give the same picture.
TEST(PngSuite, InterlacedFilesGiveThePictureOfTheirTwins)
{
    int twins = 0;
    for (const SuiteCase& c : suite_cases) {
        std::string twin = c.file;
        // The fourth letter is at index 3: basi0g01.png is looked up as basn0g01.png. Names
        // starting with x are left out because those files are broken and have no picture to
        // compare.
        if (twin[3] != 'i' || c.file[0] == 'x') {
            continue;
        }
        twin[3] = 'n';
        // An i in fourth place does not always mean that there is a twin: bgai4a08.png would need
        // bgan4a08.png, which is not in the suite. Such files are skipped and not counted.
        if (!std::filesystem::exists(suite_dir + "png/" + twin)) {
            continue;
        }
        ++twins;
        PngSamples interlaced;
        PngSamples plain;
        ASSERT_EQ(read_png_samples(read_suite_file(c.file), interlaced), LOAD_OK) << c.file;
        ASSERT_EQ(read_png_samples(read_suite_file(twin), plain), LOAD_OK) << twin;
        // Checking both flags makes sure the pair really takes the two different paths through the
        // decoder. Two plain files would agree without testing anything about interlacing.
        EXPECT_TRUE(interlaced.interlaced) << c.file;
        EXPECT_FALSE(plain.interlaced) << twin;
        EXPECT_EQ(interlaced.width, plain.width) << c.file;
        EXPECT_EQ(interlaced.height, plain.height) << c.file;
        EXPECT_EQ(interlaced.samples, plain.samples) << c.file;
        EXPECT_EQ(interlaced.plte, plain.plte) << c.file;
        IndexedImage a;
        IndexedImage b;
        const LoadStatus status = decode_png(read_suite_file(c.file), a);
        // The statuses are compared with each other and not with LOAD_OK, because basi2c16.png and
        // its twin both have too many colours. Their pixels and palettes are then compared as the
        // empty vectors a refusal leaves.
        EXPECT_EQ(decode_png(read_suite_file(twin), b), status) << c.file;
        EXPECT_EQ(a.pixels, b.pixels) << c.file;
        EXPECT_EQ(a.palette, b.palette) << c.file;
    }
    // The pairs are 15 whose names begin with basi and 18 of the size series, s01 to s09 and s32
    // to s40. The fixed count keeps the test from passing when the twins are not found and the
    // loop skips them all.
    EXPECT_EQ(twins, 33);
}

}  // namespace
