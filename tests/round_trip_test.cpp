// Pictures through both programs: bmp2cbm, then cbm2bmp. What comes out
// shows at every pixel the input's colour reduced to 6 bits and widened
// back, or, for a file that stores its palette only, a swatch of the colours
// in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>

#include "bmp/bmp_decode.h"
#include "cbm/cbm_encode.h"
#include "bmp_builder.h"
#include "bmp_fields.h"
#include "process.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The expected colour for a picture built here from 8-bit colours: the loss of the low bits is
// part of the expectation, not a tolerance in the comparison.
Rgb through_six_bits(const Rgb& colour)
{
    return {to_8_bits(to_6_bits(colour.red)), to_8_bits(to_6_bits(colour.green)),
            to_8_bits(to_6_bits(colour.blue))};
}

// Unlike through_six_bits, this only widens, because a decoded palette already holds 6-bit
// components, three bytes per entry. The index must lie inside the palette.
Rgb widened_entry(const IndexedImage& image, std::size_t index)
{
    const std::uint8_t* entry = &image.palette[3 * index];
    return {to_8_bits(entry[0]), to_8_bits(entry[1]), to_8_bits(entry[2])};
}

// GoogleTest creates a new fixture object for each test, so each test has its own scratch member
// and files of one test are not seen by the next.
class RoundTrip : public testing::Test {
protected:
    // Runs both programs on name in the scratch directory; returns the CBM
    // file and the BMP file they wrote.
    void convert_both_ways(const std::string& name, Bytes& cbm, Bytes& bmp)
    {
        // Both programs run inside the scratch directory, so the bare file names passed to them
        // resolve there. The results leave through reference parameters because ASSERT_ macros
        // need a function that returns void.
        ProcessOptions options;
        options.working_directory = scratch.path.string();
        const ProcessResult there = run_process({BMP2CBM_PATH, name}, options);
        ASSERT_EQ(there.exit_status, 0) << name;
        // bmp2cbm gets no output name; its result is looked for under the input's stem, so in.bmp
        // gives in.cbm.
        const std::string cbm_name = fs::path(name).stem().string() + ".cbm";
        const ProcessResult back = run_process({CBM2BMP_PATH, cbm_name, "out.bmp"}, options);
        ASSERT_EQ(back.exit_status, 0) << name;
        EXPECT_EQ(back.standard_output + back.standard_error, "");
        cbm = read_bytes(scratch.path / cbm_name);
        bmp = read_bytes(scratch.path / "out.bmp");
        // These two checks make the reads that follow valid: cbm[5] and the 14 + 40 header bytes
        // of the BMP file.
        ASSERT_GE(cbm.size(), 8u);
        ASSERT_GE(bmp.size(), 54u);
        expect_plain_header(bmp, cbm[5]);
    }

    // The fields a viewer relies on, read without the decoder under test.
    static void expect_plain_header(const Bytes& bmp, std::size_t colour_count)
    {
        const BmpFields f = bmp_fields(bmp);
        // A picture without pixels uses no colour, yet one table entry is expected: the pixel data
        // then starts at 54 + 4 * 1 = 58.
        const std::size_t entries = std::max<std::size_t>(colour_count, 1);
        EXPECT_EQ(f.file_size, bmp.size());
        EXPECT_EQ(f.info_size, 40u);
        EXPECT_EQ(f.planes, 1);
        EXPECT_EQ(f.bits_per_pixel, 8);
        EXPECT_EQ(f.compression, 0u);
        EXPECT_EQ(f.colour_count, entries);
        EXPECT_EQ(f.pixel_offset, 54 + 4 * entries);
        EXPECT_GT(f.height, -1);
    }

    // Decodes bmp and compares each pixel's colour-table entry, as written,
    // with expected(index of the pixel, top row first).
    static void expect_shows(const Bytes& bmp, std::uint16_t width, std::uint16_t height,
                             const std::function<Rgb(std::size_t)>& expected)
    {
        // The decoder supplies only the size and the index of each pixel. The colour comes from
        // the table bytes in the file, so all 8 bits of each component are compared, not the
        // decoder's reduced palette.
        IndexedImage shown;
        ASSERT_EQ(decode_bmp(bmp, shown), LOAD_OK);
        ASSERT_EQ(shown.width, width);
        ASSERT_EQ(shown.height, height);
        const std::size_t entries = bmp_fields(bmp).colour_count;
        for (std::size_t i = 0; i < shown.pixels.size(); ++i) {
            // The index is checked before table_colour uses it, and the first wrong pixel ends the
            // comparison.
            ASSERT_LT(shown.pixels[i], entries) << "pixel " << i;
            ASSERT_EQ(table_colour(bmp, shown.pixels[i]), expected(i)) << "pixel " << i;
        }
    }

    ScratchDir scratch;
};

// index_of_pixel gets the running number of a pixel, counted from the top row on without regard to
// row ends, so a run can cross from one row into the next.
struct PictureCase {
    const char* name;
    std::uint16_t width, height;
    std::function<std::uint8_t(std::size_t)> index_of_pixel;
};

void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

class StoredRuns : public RoundTrip, public testing::WithParamInterface<PictureCase> {};

TEST_P(StoredRuns, ShowEveryPixelInItsColourReducedTo6Bits)
{
    const PictureCase& c = GetParam();
    // Widening one factor first makes the product a std::size_t; two 16-bit factors would be
    // multiplied as int.
    Bytes pixels(std::size_t{c.width} * c.height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = c.index_of_pixel(i);
    }
    const BmpPlan plan = standard_bmp(c.width, c.height, pixels);
    write_bytes(scratch.path / "in.bmp", make_bmp(plan));
    Bytes cbm, bmp;
    ASSERT_NO_FATAL_FAILURE(convert_both_ways("in.bmp", cbm, bmp));
    // The runs are stored: the CBM header keeps the size.
    ASSERT_EQ(cbm[1] | cbm[2] << 8, c.width);
    // Sizes are 16-bit little-endian, and << binds tighter than |: a width of 300 is stored as 44,
    // 1 and read as 44 + 256.
    ASSERT_EQ(cbm[3] | cbm[4] << 8, c.height);
    expect_shows(bmp, c.width, c.height, [&](std::size_t i) { return through_six_bits(plan.colours[pixels[i]]); });
}

// The cases sit at the edges of run storage. In a width of 3, runs of 4 pixels cross rows.
// LengthEqualToPixels has two runs of 2, whose 4 bytes just equal its 4 pixels and are still
// stored. The 255-colour case gives 255 stretches of 257 pixels each; as 3 and 256 share no
// factor, i / 257 * 3 + 1 gives 255 different indices, and 254 alone stays unused.
INSTANTIATE_TEST_SUITE_P(Pictures, StoredRuns, testing::Values(
    PictureCase{"TwoPixelsOneColour", 2, 1, [](std::size_t) { return std::uint8_t{200}; }},
    PictureCase{"Width3RunsCrossRows", 3, 5, [](std::size_t i) { return std::uint8_t(i / 4 % 2 ? 7 : 9); }},
    PictureCase{"Width5FirstAndLastIndex", 5, 4, [](std::size_t i) { return std::uint8_t(i / 3 % 2 ? 0 : 255); }},
    PictureCase{"Width7FortyColours", 7, 40, [](std::size_t i) { return std::uint8_t(i / 7 * 6); }},
    PictureCase{"RunsLongerThan255", 300, 2, [](std::size_t) { return std::uint8_t{44}; }},
    PictureCase{"LengthEqualToPixels", 4, 1, [](std::size_t i) { return std::uint8_t(i < 2 ? 5 : 6); }},
    PictureCase{"Largest255ColoursOf65535Pixels", 255, 257,
                [](std::size_t i) { return std::uint8_t((i / 257 * 3 + 1) % 256); }},
    PictureCase{"OneRowOf65535", 65535, 1, [](std::size_t i) { return std::uint8_t(i / 1000 % 2 ? 10 : 20); }},
    PictureCase{"OneColumnOf65535", 1, 65535, [](std::size_t i) { return std::uint8_t(i / 700 % 5 * 50); }}),
    [](const auto& info) { return info.param.name; });

TEST_F(RoundTrip, APaletteOnlyFileShowsTheColoursInUseInAscendingOrder)
{
    // Deliberately unsorted, so that order of first use and ascending order give different
    // swatches.
    const Bytes used{200, 3, 77, 150, 9};
    Bytes pixels(6 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = used[i % used.size()];  // no two neighbours alike: runs take twice the pixels
    }
    const BmpPlan plan = standard_bmp(6, 4, pixels);
    write_bytes(scratch.path / "noise.bmp", make_bmp(plan));
    Bytes cbm, bmp;
    ASSERT_NO_FATAL_FAILURE(convert_both_ways("noise.bmp", cbm, bmp));
    // 8 header bytes and five 3-byte entries make 23 bytes, which leaves no room for runs.
    ASSERT_EQ(cbm.size(), 8u + 3 * used.size());
    const Bytes ascending{3, 9, 77, 150, 200};
    // The five colours stand side by side in cells 8 pixels wide. Pixel 57 lies in the second row
    // at x = 17, so 17 / 8 = 2 selects index 77.
    expect_shows(bmp, 40, 8, [&](std::size_t i) { return through_six_bits(plan.colours[ascending[i % 40 / 8]]); });
}

TEST_F(RoundTrip, AnEmptyPictureKeepsItsSize)
{
    write_bytes(scratch.path / "empty.bmp", make_bmp(standard_bmp(3, 0, {})));
    Bytes cbm, bmp;
    ASSERT_NO_FATAL_FAILURE(convert_both_ways("empty.bmp", cbm, bmp));
    const BmpFields f = bmp_fields(bmp);
    EXPECT_EQ(f.width, 3);
    EXPECT_EQ(f.height, 0);
    EXPECT_EQ(bmp.size(), 58u);
}

// Every picture the project keeps (the examples and the test data) that
// bmp2cbm converts: the colours come from decoding the input.
std::vector<fs::path> project_pictures()
{
    std::vector<fs::path> pictures = bmp_files_under(EXAMPLES_DIR);
    const std::vector<fs::path> fixtures = bmp_files_under(TEST_DATA_DIR);
    pictures.insert(pictures.end(), fixtures.begin(), fixtures.end());
    return pictures;
}

TEST_F(RoundTrip, EveryProjectPictureThatConvertsComesBack)
{
    std::size_t checked = 0;
    for (const fs::path& picture : project_pictures()) {
        SCOPED_TRACE(picture.filename().string());
        // Each round reuses the name in.bmp, so the copy must replace the previous picture.
        fs::copy_file(picture, scratch.path / "in.bmp", fs::copy_options::overwrite_existing);
        ProcessOptions options;
        options.working_directory = scratch.path.string();
        // A picture the converter refuses, kept to test that, is skipped; which
        // those are, the in-memory pipeline says.
        IndexedImage input;
        CbmImage encoded;
        std::uint32_t length = 0;
        // build_cbm runs only on a picture that decoded. The program must then agree with this
        // result both ways: success where the pipeline succeeds, failure where it fails.
        const bool converts = decode_bmp(read_bytes(picture), input) == LOAD_OK &&
                              build_cbm(input, encoded, length) == ENCODE_OK;
        ASSERT_EQ(run_process({BMP2CBM_PATH, "in.bmp"}, options).exit_status == 0, converts);
        if (!converts) {
            continue;
        }
        Bytes cbm, bmp;
        ASSERT_NO_FATAL_FAILURE(convert_both_ways("in.bmp", cbm, bmp));
        // A header with the input's size is taken to mean stored runs; another size means a
        // swatch. A picture without pixels gets neither colour comparison, only the checks in
        // convert_both_ways.
        const bool runs_stored = (cbm[1] | cbm[2] << 8) == input.width && (cbm[3] | cbm[4] << 8) == input.height;
        if (runs_stored && !input.pixels.empty()) {
            expect_shows(bmp, input.width, input.height,
                         [&](std::size_t i) { return widened_entry(input, input.pixels[i]); });
        } else if (!input.pixels.empty()) {
            // The set drops repeated indices and sorts the rest, which gives the swatch order.
            const std::set<std::uint8_t> in_use(input.pixels.begin(), input.pixels.end());
            const Bytes ascending(in_use.begin(), in_use.end());
            const BmpFields f = bmp_fields(bmp);
            expect_shows(bmp, static_cast<std::uint16_t>(f.width), static_cast<std::uint16_t>(f.height),
                         [&](std::size_t i) {
                             // Cells are 8 x 8 pixels, 16 to a row. In a swatch 128 wide, pixel
                             // 1172 is at x = 20, y = 9, hence cell 1 * 16 + 2 = 18. Cells past
                             // the last colour are expected to repeat it.
                             const std::size_t cell = i / f.width / 8 * 16 + i % f.width / 8;
                             return widened_entry(input, ascending[std::min(cell, ascending.size() - 1)]);
                         });
        }
        ++checked;
    }
    // Without this, the test would pass when no picture was found or every one was refused.
    EXPECT_GE(checked, 1u);
}

}  // namespace
