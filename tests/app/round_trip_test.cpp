// Pictures through both programs: bmp2cbm, then cbm2bmp. What comes out
// shows at every pixel the input's colour reduced to 6 bits and widened
// back, or, for a file that stores its palette only, a swatch of the colours
// in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>

#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/loader/loader.h"
#include "bmp2cbm/png/png_decode.h"
#include "bmp2cbm/version.h"
#include "support/bmp_builder.h"
#include "support/bmp_fields.h"
#include "support/bytes.h"
#include "support/kept_palette.h"
#include "support/print_reason.h"
#include "support/process.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

namespace fs = std::filesystem;
// Uses the library's own to_6_bits and to_8_bits, so the tests built on it check which colour ends
// up at which pixel and that it was reduced and widened once, not the arithmetic of the two
// conversions. It takes a full 8-bit colour; for palette entries already held in 6 bits,
// widened_entry is the one to use.
Rgb through_six_bits(const Rgb& colour)
{
    // Each channel goes down and up on its own. The way down loses low bits, so the result is
    // usually not the input colour, and comparing a BMP file with the unreduced colour would fail.
    return {to_8_bits(to_6_bits(colour.red)), to_8_bits(to_6_bits(colour.green)),
            to_8_bits(to_6_bits(colour.blue))};
}

// Looks up one palette entry of a decoded picture and brings it to the 8-bit scale of a BMP colour
// table. The entries are already in 6 bits, so they are only widened here, where through_six_bits
// also reduces.
Rgb widened_entry(const IndexedImage& image, std::size_t index)
{
    // The palette is one flat array with three bytes for each entry, red first: entry 200 starts
    // at byte 600. The index is not checked, so it must belong to an entry the decoder filled in.
    const std::uint8_t* entry = &image.palette[3 * index];
    return {to_8_bits(entry[0]), to_8_bits(entry[1]), to_8_bits(entry[2])};
}

// Shared ground of the round-trip tests: run bmp2cbm, run cbm2bmp on its output, then check the
// resulting file twice, its header by raw fields and its picture pixel by pixel. The helpers that
// can fail fatally return void, as googletest's ASSERT macros require, and hand their results back
// through reference parameters. Such a failure leaves only the helper, so a test that goes on to
// use cbm or bmp must wrap the call in ASSERT_NO_FATAL_FAILURE.
class RoundTrip : public testing::Test {
protected:
    // Runs bmp2cbm on name in the scratch directory.
    ProcessResult convert_to_cbm(const std::string& name) { return run_in(scratch.path, BMP2CBM_PATH, {name}); }

    // Runs cbm2bmp on the CBM file bmp2cbm wrote for name; returns that file
    // and the BMP file made from it. A picture with pixels goes to a PNG file
    // too, which must hold the BMP's picture.
    void convert_back(const std::string& name, Bytes& cbm, Bytes& bmp)
    {
        // bmp2cbm names its output after the input with the last extension replaced: pal8.bmp
        // gives pal8.cbm, and so does pal8.png. Two inputs with the same stem would therefore
        // share one output.
        const std::string cbm_name = fs::path(name).stem().string() + ".cbm";
        expect_silent_exit(run_in(scratch.path, CBM2BMP_PATH, {cbm_name, "out.bmp"}), 0, name);
        cbm = read_bytes(scratch.path / cbm_name);
        bmp = read_bytes(scratch.path / "out.bmp");
        // Both sizes are settled before any byte is looked at. Eight bytes are the CBM header,
        // whose bytes 1 to 7 are read here and by the callers without a further check; 54 bytes
        // are the BMP file header of 14 and the info header of 40, which expect_plain_header
        // reads.
        ASSERT_GE(cbm.size(), 8u);
        ASSERT_GE(bmp.size(), 54u);
        // Byte 5 of the CBM header is the number of colours stored, and the BMP file's colour
        // table must have that many entries. The check comes before the decoder runs, so a header
        // that is wrong but still decodable is reported too.
        expect_plain_header(bmp, cbm[5]);
        IndexedImage from_bmp;
        ASSERT_EQ(decode_bmp(bmp, from_bmp), Reason::ok) << name;
        // A picture without pixels has a width or height of zero, which the PNG format does not
        // allow, so the second conversion is left out for it.
        if (!from_bmp.pixels.empty()) {
            // The same CBM file is converted again; only the name of the output differs, so its
            // extension is what has to select PNG.
            expect_silent_exit(run_in(scratch.path, CBM2BMP_PATH, {cbm_name, "out.png"}), 0, name);
            IndexedImage from_png;
            ASSERT_EQ(decode_png(read_bytes(scratch.path / "out.png"), from_png), Reason::ok) << name;
            EXPECT_EQ(from_png.width, from_bmp.width) << name;
            EXPECT_EQ(from_png.height, from_bmp.height) << name;
            // Indices and palettes are compared as they are, not the colours they lead to. Both
            // output formats must therefore number the colours alike, which is stricter than
            // showing the same picture.
            EXPECT_EQ(from_png.pixels, from_bmp.pixels) << name;
            EXPECT_EQ(from_png.palette, from_bmp.palette) << name;
        }
    }

    // Runs both programs on name; returns the CBM file and the BMP file.
    void convert_both_ways(const std::string& name, Bytes& cbm, Bytes& bmp)
    {
        // When the first program fails, the assertion returns at once and convert_back never looks
        // for a CBM file that was not written. The name in the message tells which input it was.
        ASSERT_EQ(convert_to_cbm(name).exit_status, 0) << name;
        convert_back(name, cbm, bmp);
    }

    // The fields a viewer relies on, read without the decoder under test.
    static void expect_plain_header(const Bytes& bmp, std::size_t colour_count)
    {
        // Reads fields at their fixed places in the header, so bmp must hold at least 54 bytes;
        // convert_back asserts that before it calls this.
        const BmpFields f = bmp_fields(bmp);
        // A BMP colour count of zero means a full table for the bit depth, not an empty one. A
        // picture without colours is therefore expected to carry one entry and to say so.
        const std::size_t entries = std::max<std::size_t>(colour_count, 1);
        EXPECT_EQ(f.file_size, bmp.size());
        EXPECT_EQ(f.info_size, 40u);
        EXPECT_EQ(f.planes, 1);
        // The smallest of the three depths that can number all entries: 2 colours fit 1 bit, 5
        // colours take 4 bits, and 17 colours already need 8.
        EXPECT_EQ(f.bits_per_pixel, entries <= 2 ? 1 : entries <= 16 ? 4 : 8);
        EXPECT_EQ(f.compression, 0u);
        EXPECT_EQ(f.colour_count, entries);
        // Pixel data follows the colour table directly, and each table entry takes four bytes.
        // With 5 colours it starts at 54 + 20 = 74.
        EXPECT_EQ(f.pixel_offset, 54 + 4 * entries);
        // A negative height marks a BMP file whose rows run from the top down. The output has to
        // use the usual order, bottom row first; zero is allowed for the empty picture.
        EXPECT_GT(f.height, -1);
    }

    // Decodes bmp and compares each pixel's colour-table entry, as written,
    // with expected(index of the pixel, top row first).
    static void expect_shows(const Bytes& bmp, std::uint16_t width, std::uint16_t height,
                             const std::function<Rgb(std::size_t)>& expected)
    {
        // The decoder under test finds out which index each pixel has; the colour that index
        // stands for is then read from the file itself. The assertions here stop at the first
        // difference, so one shifted row does not produce tens of thousands of messages. The tests
        // call this last, so a fatal failure has nothing after it to protect.
        IndexedImage shown;
        ASSERT_EQ(decode_bmp(bmp, shown), Reason::ok);
        // The sizes come first because expected is given a plain pixel number. With another width
        // the same number would mean another place in the picture, and lambdas that look into the
        // input's pixels could read past their end.
        ASSERT_EQ(shown.width, width);
        ASSERT_EQ(shown.height, height);
        // The number of entries the file declares, not the size of the decoder's palette, which
        // may have been filled up beyond it.
        const std::size_t entries = bmp_fields(bmp).colour_count;
        for (std::size_t i = 0; i < shown.pixels.size(); ++i) {
            // Has to precede the lookup below: an index at or past the declared entries would make
            // table_colour read pixel data, or bytes beyond the file, as if they were a colour.
            ASSERT_LT(shown.pixels[i], entries) << "pixel " << i;
            // The decoder's own palette would not do here, because it holds 6-bit values. A table
            // written without widening would look right in it or be hidden by a second reduction,
            // while the raw table shows exactly what a viewer gets.
            ASSERT_EQ(table_colour(bmp, shown.pixels[i]), expected(i)) << "pixel " << i;
        }
    }

    // Googletest builds a new fixture object for each test, so fixed names such as in.bmp and
    // out.bmp can be used again in every test. ProjectFiles also compares the whole list of
    // entries, which only works if the directory starts empty.
    ScratchDir scratch;
};

// One generated picture, given by a rule instead of a table of bytes, so that even 65535 pixels
// take a single line. Width and height have 16 bits because the CBM header keeps each of them in
// two bytes.
struct PictureCase {
    const char* name;
    std::uint16_t width, height;
    // Gets the number of a pixel, counted along the rows from the top left, and returns its colour
    // index. Pixel 4 of a picture 3 wide is the second pixel of the second row.
    std::function<std::uint8_t(std::size_t)> index_of_pixel;
};

// Googletest finds this by argument-dependent lookup when it prints the parameter of a test.
// Without it the message would show the raw bytes of the struct, pointers included.
void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

// Pictures whose runs are short enough to be stored. The other outcome, a file with the palette
// only, is covered by APaletteOnlyFileShowsTheColoursInUseInAscendingOrder.
class StoredRuns : public RoundTrip, public testing::WithParamInterface<PictureCase> {};

// Builds the picture from its rule, sends it through both programs and compares each pixel with
// the colour the input's own table gives. The plan and the pixels stay in memory for that, so the
// expectation does not pass through the decoder.
TEST_P(StoredRuns, ShowEveryPixelInItsColourReducedTo6Bits)
{
    const PictureCase& c = GetParam();
    // One factor is widened before the multiplication. Two 16-bit values would otherwise be
    // multiplied as int, where 65535 x 65535 overflows.
    Bytes pixels(std::size_t{c.width} * c.height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = c.index_of_pixel(i);
    }
    const BmpPlan plan = standard_bmp(c.width, c.height, pixels);
    write_bytes(scratch.path / "in.bmp", make_bmp(plan));
    Bytes cbm, bmp;
    // Without the wrapper, a fatal failure in the helper would only end the helper, and the header
    // bytes read below could lie in an empty buffer.
    ASSERT_NO_FATAL_FAILURE(convert_both_ways("in.bmp", cbm, bmp));
    // The runs are stored: the CBM header keeps the size.
    ASSERT_EQ(cbm[1] | cbm[2] << 8, c.width);
    // Sizes are stored low byte first, and the shift binds tighter than the bitwise or. A height
    // of 257 is stored as the bytes 1 and 1, which give 1 | 256 = 257.
    ASSERT_EQ(cbm[3] | cbm[4] << 8, c.height);
    // Colours are compared, not indices, so the programs are free to renumber them. A picture that
    // uses index 200 alone comes back with a table of one entry and still passes.
    expect_shows(bmp, c.width, c.height, [&](std::size_t i) { return through_six_bits(plan.colours[pixels[i]]); });
}

// Each rule has to keep the runs no longer than the picture, at two bytes a run, or the size check
// in the test fails. LengthEqualToPixels sits on that border: 4 pixels in 2 runs take 4 bytes and
// are still stored. Width3RunsCrossRows has runs of 4 in rows of 3, so its first run ends in the
// second row. Largest255ColoursOf65535Pixels changes colour every 257 pixels; i / 257 goes from 0
// to 254, and as 3 and 256 have no common factor, the 255 indices all differ.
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

// The fallback for pictures that runs would only make longer. The 24 pixels here would take 24
// runs, 48 bytes, so the CBM file holds its header and the palette, and cbm2bmp has no picture
// left to show but a swatch of the colours.
TEST_F(RoundTrip, APaletteOnlyFileShowsTheColoursInUseInAscendingOrder)
{
    // Deliberately out of order: taken by first appearance the swatch would begin with 200, taken
    // by index it begins with 3. The expectation below can therefore tell the two orders apart.
    const Bytes used{200, 3, 77, 150, 9};
    Bytes pixels(6 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The cycle of 5 does not divide the row width of 6 and pays no attention to row ends, so
        // the last pixel of a row also differs from the first of the next. That matters because
        // runs may cross rows.
        pixels[i] = used[i % used.size()];  // no two neighbours alike: runs take twice the pixels
    }
    const BmpPlan plan = standard_bmp(6, 4, pixels);
    write_bytes(scratch.path / "noise.bmp", make_bmp(plan));
    Bytes cbm, bmp;
    ASSERT_NO_FATAL_FAILURE(convert_both_ways("noise.bmp", cbm, bmp));
    // Three bytes for each of the 5 colours after the 8 of the header make 23, which leaves no
    // room for even one run. It proves that the file really is of the palette-only kind before the
    // swatch is checked.
    ASSERT_EQ(cbm.size(), 8u + 3 * used.size());
    const Bytes ascending{3, 9, 77, 150, 200};
    // The swatch shows a square of 8 x 8 pixels for each colour, side by side, so 5 colours give
    // 40 x 8. The column picks the square: pixel 57 is in column 17, 17 / 8 is 2, and the third
    // colour in use is the one with index 77.
    expect_shows(bmp, 40, 8, [&](std::size_t i) { return through_six_bits(plan.colours[ascending[i % 40 / 8]]); });
}

// Three columns and no rows: there is neither a run nor a colour to store, yet the width must
// survive both programs. It must not be taken for a palette-only file either, which would come
// back as a swatch with a size of its own. convert_back leaves out the PNG file here.
TEST_F(RoundTrip, AnEmptyPictureKeepsItsSize)
{
    write_bytes(scratch.path / "empty.bmp", make_bmp(standard_bmp(3, 0, {})));
    Bytes cbm, bmp;
    ASSERT_NO_FATAL_FAILURE(convert_both_ways("empty.bmp", cbm, bmp));
    const BmpFields f = bmp_fields(bmp);
    EXPECT_EQ(f.width, 3);
    EXPECT_EQ(f.height, 0);
    // 54 bytes of headers and the single table entry of 4 bytes that expect_plain_header asks for,
    // with no pixel data after them.
    EXPECT_EQ(bmp.size(), 58u);
}

// Every picture the project keeps (the examples and the test data), with
// the status bmp2cbm must end with. The table, not the code under test,
// says which convert, so a good file wrongly refused fails here.
struct ProjectFile {
    // Serves three purposes: it locates the file, it is compared as text with the paths found on
    // disk, and it becomes the name of the test. It has to be written with forward slashes and
    // without a leading "./".
    const char* path;  // from the source directory
    int exit_status;
};

// Makes failure messages name the picture; googletest would otherwise print the bytes of the
// struct.
void PrintTo(const ProjectFile& file, std::ostream* out) { *out << file.path; }

// bmp2cbm's exit statuses.
constexpr int converts = 0;
// No supported kind of picture was recognised. In the table these are the PNG files with a damaged
// signature, which cannot be told from any other data; damage after the signature gives corrupt.
constexpr int unknown_kind = 3;
// The header was fine, but the file ends before its pixels do, as in shortfile.bmp. Some RLE files
// that stop early, such as pal8rlecut.bmp, convert all the same.
constexpr int truncated = 5;
// A recognised kind of file in a form that is not decoded, for instance a BMP file with JPEG or
// PNG data inside.
constexpr int unsupported = 6;
// Refused for its size alone; reallybig.bmp is the one example in the table.
constexpr int too_large = 7;
// The contents contradict themselves or the format, such as an index beyond the palette in
// pal8badindex.bmp or a checksum that does not match in some of the PNG files.
constexpr int corrupt = 8;
// The colour count of a CBM file is one byte, so 255 is the most it can hold. What counts is the
// number of colours after the reduction to 6 bits: a picture using 256 palette entries converts if
// some of them become equal.
constexpr int too_many_colours = 9;
// A build without giflib refuses every GIF as unsupported.
constexpr int gif_converts = BMP2CBM_HAVE_GIF ? converts : unsupported;
// Without giflib the file is refused before its colours can be counted, so the expected status
// changes here as well and the same table serves both builds.
constexpr int gif_too_many_colours = BMP2CBM_HAVE_GIF ? too_many_colours : unsupported;

// Entries may stand in any order, but none may appear twice: each path becomes a test name, and
// googletest refuses duplicate names. A picture added to the examples or the test data needs an
// entry here, or ListsEveryFixtureOfTheTestDataAndTheExamples fails.
const ProjectFile project_files[] = {
    {"examples/sample.bmp", converts},
    // The BMP suite, with the statuses of bmpsuite_test.cpp plus one.
    {"tests/data/bmpsuite/g/pal1.bmp", converts},
    {"tests/data/bmpsuite/g/pal1bg.bmp", converts},
    {"tests/data/bmpsuite/g/pal1wb.bmp", converts},
    {"tests/data/bmpsuite/g/pal4.bmp", converts},
    {"tests/data/bmpsuite/g/pal4gs.bmp", converts},
    {"tests/data/bmpsuite/g/pal4rle.bmp", converts},
    {"tests/data/bmpsuite/g/pal8-0.bmp", converts},
    {"tests/data/bmpsuite/g/pal8.bmp", converts},
    {"tests/data/bmpsuite/g/pal8gs.bmp", converts},
    {"tests/data/bmpsuite/g/pal8nonsquare.bmp", converts},
    {"tests/data/bmpsuite/g/pal8os2.bmp", converts},
    {"tests/data/bmpsuite/g/pal8rle.bmp", converts},
    {"tests/data/bmpsuite/g/pal8topdown.bmp", converts},
    {"tests/data/bmpsuite/g/pal8v4.bmp", converts},
    {"tests/data/bmpsuite/g/pal8v5.bmp", converts},
    {"tests/data/bmpsuite/g/pal8w124.bmp", converts},
    {"tests/data/bmpsuite/g/pal8w125.bmp", converts},
    {"tests/data/bmpsuite/g/pal8w126.bmp", converts},
    {"tests/data/bmpsuite/g/rgb16-565pal.bmp", too_many_colours},
    {"tests/data/bmpsuite/g/rgb24pal.bmp", too_many_colours},
    {"tests/data/bmpsuite/q/pal1huffmsb.bmp", unsupported},
    {"tests/data/bmpsuite/q/pal1p1.bmp", converts},
    {"tests/data/bmpsuite/q/pal2.bmp", converts},
    {"tests/data/bmpsuite/q/pal2color.bmp", converts},
    {"tests/data/bmpsuite/q/pal4rlecut.bmp", converts},
    {"tests/data/bmpsuite/q/pal4rletrns.bmp", converts},
    {"tests/data/bmpsuite/q/pal8offs.bmp", converts},
    {"tests/data/bmpsuite/q/pal8os2-hs.bmp", converts},
    {"tests/data/bmpsuite/q/pal8os2-sz.bmp", converts},
    {"tests/data/bmpsuite/q/pal8os2sp.bmp", converts},
    {"tests/data/bmpsuite/q/pal8os2v2-16.bmp", converts},
    {"tests/data/bmpsuite/q/pal8os2v2-40sz.bmp", converts},
    {"tests/data/bmpsuite/q/pal8os2v2-sz.bmp", converts},
    {"tests/data/bmpsuite/q/pal8os2v2.bmp", converts},
    {"tests/data/bmpsuite/q/pal8oversizepal.bmp", converts},
    {"tests/data/bmpsuite/q/pal8rlecut.bmp", converts},
    {"tests/data/bmpsuite/q/pal8rletrns.bmp", converts},
    {"tests/data/bmpsuite/q/rgb24jpeg.bmp", unsupported},
    {"tests/data/bmpsuite/q/rgb24png.bmp", unsupported},
    {"tests/data/bmpsuite/q/rgb24rle24.bmp", unsupported},
    {"tests/data/bmpsuite/q/rgba32abf.bmp", too_many_colours},
    {"tests/data/bmpsuite/b/badbitcount.bmp", corrupt},
    {"tests/data/bmpsuite/b/badbitssize.bmp", converts},
    {"tests/data/bmpsuite/b/baddens1.bmp", converts},
    {"tests/data/bmpsuite/b/baddens2.bmp", converts},
    {"tests/data/bmpsuite/b/badfilesize.bmp", converts},
    {"tests/data/bmpsuite/b/badheadersize.bmp", converts},
    {"tests/data/bmpsuite/b/badpalettesize.bmp", corrupt},
    {"tests/data/bmpsuite/b/badplanes.bmp", converts},
    {"tests/data/bmpsuite/b/badrle.bmp", converts},
    {"tests/data/bmpsuite/b/badrle4.bmp", converts},
    {"tests/data/bmpsuite/b/badrle4bis.bmp", converts},
    {"tests/data/bmpsuite/b/badrle4ter.bmp", converts},
    {"tests/data/bmpsuite/b/badrlebis.bmp", converts},
    {"tests/data/bmpsuite/b/badrleter.bmp", converts},
    {"tests/data/bmpsuite/b/badwidth.bmp", corrupt},
    {"tests/data/bmpsuite/b/pal8badindex.bmp", corrupt},
    {"tests/data/bmpsuite/b/reallybig.bmp", too_large},
    {"tests/data/bmpsuite/b/rgb16-880.bmp", corrupt},
    {"tests/data/bmpsuite/b/rletopdown.bmp", corrupt},
    {"tests/data/bmpsuite/b/shortfile.bmp", truncated},
    {"tests/data/bmpsuite/g/rgb16-565.bmp", too_many_colours},
    {"tests/data/bmpsuite/g/rgb16.bmp", too_many_colours},
    {"tests/data/bmpsuite/g/rgb16bfdef.bmp", too_many_colours},
    {"tests/data/bmpsuite/g/rgb24.bmp", too_many_colours},
    {"tests/data/bmpsuite/g/rgb32.bmp", too_many_colours},
    {"tests/data/bmpsuite/g/rgb32bf.bmp", too_many_colours},
    {"tests/data/bmpsuite/g/rgb32bfdef.bmp", too_many_colours},
    {"tests/data/bmpsuite/q/rgb16-231.bmp", converts},
    {"tests/data/bmpsuite/q/rgb16-3103.bmp", too_many_colours},
    {"tests/data/bmpsuite/q/rgb16faketrns.bmp", too_many_colours},
    {"tests/data/bmpsuite/q/rgb24largepal.bmp", too_many_colours},
    {"tests/data/bmpsuite/q/rgb24lprof.bmp", too_many_colours},
    {"tests/data/bmpsuite/q/rgb32-111110.bmp", too_many_colours},
    {"tests/data/bmpsuite/q/rgb32-7187.bmp", too_many_colours},
    {"tests/data/bmpsuite/q/rgb32-xbgr.bmp", too_many_colours},
    {"tests/data/bmpsuite/q/rgb32fakealpha.bmp", too_many_colours},
    {"tests/data/bmpsuite/q/rgb32h52.bmp", too_many_colours},
    {"tests/data/bmpsuite/q/rgba16-1924.bmp", too_many_colours},
    {"tests/data/bmpsuite/q/rgba16-4444.bmp", too_many_colours},
    {"tests/data/bmpsuite/q/rgba16-5551.bmp", too_many_colours},
    {"tests/data/bmpsuite/q/rgba32-1.bmp", too_many_colours},
    {"tests/data/bmpsuite/q/rgba32-1010102.bmp", too_many_colours},
    {"tests/data/bmpsuite/q/rgba32-2.bmp", too_many_colours},
    {"tests/data/bmpsuite/q/rgba32-61754.bmp", too_many_colours},
    {"tests/data/bmpsuite/q/rgba32-81284.bmp", too_many_colours},
    {"tests/data/bmpsuite/q/rgba32h56.bmp", too_many_colours},
    {"tests/data/bmpsuite/q/rgba64.bmp", unsupported},
    // BMP files written by common tools (tests/loader/writer_fixtures_test.cpp), and the PPM
    // pictures they were written from, which are no BMP files.
    {"tests/data/writers/c2_im_bmp2.bmp", converts},
    {"tests/data/writers/c2_im_bmp2_rle.bmp", converts},
    {"tests/data/writers/c2_im_bmp3.bmp", converts},
    {"tests/data/writers/c2_im_bmp3_rle.bmp", converts},
    {"tests/data/writers/c2_im_bmp.bmp", converts},
    {"tests/data/writers/c2_im_bmp_rle.bmp", converts},
    {"tests/data/writers/c12_im_bmp2.bmp", converts},
    {"tests/data/writers/c12_im_bmp2_rle.bmp", converts},
    {"tests/data/writers/c12_im_bmp3.bmp", converts},
    {"tests/data/writers/c12_im_bmp3_rle.bmp", converts},
    {"tests/data/writers/c12_im_bmp.bmp", converts},
    {"tests/data/writers/c12_im_bmp_rle.bmp", converts},
    {"tests/data/writers/c200_im_bmp2.bmp", converts},
    {"tests/data/writers/c200_im_bmp3.bmp", converts},
    {"tests/data/writers/c200_im_bmp3_rle.bmp", converts},
    {"tests/data/writers/c200_im_bmp.bmp", converts},
    {"tests/data/writers/c200_im_bmp_rle.bmp", converts},
    {"tests/data/writers/c2_ppmtobmp_win_1bit.bmp", converts},
    {"tests/data/writers/c2_ppmtobmp_win_4bit.bmp", converts},
    {"tests/data/writers/c2_ppmtobmp_win_8bit.bmp", converts},
    {"tests/data/writers/c2_ppmtobmp_os2_1bit.bmp", converts},
    {"tests/data/writers/c2_ppmtobmp_os2_4bit.bmp", converts},
    {"tests/data/writers/c2_ppmtobmp_os2_8bit.bmp", converts},
    {"tests/data/writers/c12_ppmtobmp_win_4bit.bmp", converts},
    {"tests/data/writers/c12_ppmtobmp_win_8bit.bmp", converts},
    {"tests/data/writers/c12_ppmtobmp_os2_4bit.bmp", converts},
    {"tests/data/writers/c12_ppmtobmp_os2_8bit.bmp", converts},
    {"tests/data/writers/c200_ppmtobmp_win_8bit.bmp", converts},
    {"tests/data/writers/c200_ppmtobmp_os2_8bit.bmp", converts},
    {"tests/data/writers/bw_pil_1.bmp", converts},
    {"tests/data/writers/grey_pil_l.bmp", converts},
    {"tests/data/writers/c2_pil_p.bmp", converts},
    {"tests/data/writers/c12_pil_p.bmp", converts},
    {"tests/data/writers/c200_pil_p.bmp", converts},
    {"tests/data/writers/c12_im_bmp2_24.bmp", converts},
    {"tests/data/writers/c12_im_bmp3_24.bmp", converts},
    {"tests/data/writers/c12_im_bmp3_32.bmp", converts},
    {"tests/data/writers/c12_im_bmp_24.bmp", converts},
    {"tests/data/writers/c12_im_bmp_32bf.bmp", converts},
    {"tests/data/writers/c12_pil_rgb.bmp", converts},
    {"tests/data/writers/c12_pil_rgba.bmp", converts},
    {"tests/data/writers/c12_ppmtobmp_os2_24bit.bmp", converts},
    {"tests/data/writers/c12_ppmtobmp_win_24bit.bmp", converts},
    {"tests/data/writers/c200_im_bmp2_24.bmp", converts},
    {"tests/data/writers/c200_im_bmp3_24.bmp", converts},
    {"tests/data/writers/c200_im_bmp3_32.bmp", converts},
    {"tests/data/writers/c200_im_bmp_24.bmp", converts},
    {"tests/data/writers/c200_im_bmp_32bf.bmp", converts},
    {"tests/data/writers/c200_pil_rgb.bmp", converts},
    {"tests/data/writers/c200_pil_rgba.bmp", converts},
    {"tests/data/writers/c200_ppmtobmp_os2_24bit.bmp", converts},
    {"tests/data/writers/c200_ppmtobmp_win_24bit.bmp", converts},
    {"tests/data/writers/e444_im_bmp_4444.bmp", converts},
    {"tests/data/writers/e555_im_bmp_1555.bmp", converts},
    {"tests/data/writers/e555_im_bmp_555.bmp", converts},
    {"tests/data/writers/e565_im_bmp_565.bmp", converts},
    // GIF files from three writers (tests/data/gif_writers), with their sources.
    {"tests/data/gif_writers/c12_gifsicle_interlaced.gif", gif_converts},
    {"tests/data/gif_writers/c12_gifsicle_merged.gif", gif_converts},
    {"tests/data/gif_writers/c12_im.gif", gif_converts},
    {"tests/data/gif_writers/c12_im_frames.gif", gif_converts},
    {"tests/data/gif_writers/c12_pil.gif", gif_converts},
    {"tests/data/gif_writers/c12_pil_frames.gif", gif_converts},
    {"tests/data/gif_writers/c12_pil_local.gif", gif_converts},
    {"tests/data/gif_writers/c12screen_gifsicle_position.gif", gif_converts},
    {"tests/data/gif_writers/c12screen_im_page.gif", gif_converts},
    {"tests/data/gif_writers/c16_im_interlaced.gif", gif_converts},
    {"tests/data/gif_writers/c16_pil.gif", gif_converts},
    {"tests/data/gif_writers/c200_gifsicle_interlaced.gif", gif_converts},
    {"tests/data/gif_writers/c200_im.gif", gif_converts},
    {"tests/data/gif_writers/c200_pil.gif", gif_converts},
    // Animated GIF files (tests/data/gif_frames): their first frame; that of
    // the colours_ files holds 256 colours.
    {"tests/data/gif_frames/colours_256.gif", gif_too_many_colours},
    {"tests/data/gif_frames/colours_over_256.gif", gif_too_many_colours},
    {"tests/data/gif_frames/disposal_background.gif", gif_converts},
    {"tests/data/gif_frames/disposal_background_opaque.gif", gif_converts},
    {"tests/data/gif_frames/disposal_keep.gif", gif_converts},
    {"tests/data/gif_frames/disposal_mixed.gif", gif_converts},
    {"tests/data/gif_frames/disposal_none.gif", gif_converts},
    {"tests/data/gif_frames/disposal_previous.gif", gif_converts},
    // The PNG suite, with the statuses of pngsuite_test.cpp plus one.
    {"tests/data/pngsuite/png/basi0g01.png", converts},
    {"tests/data/pngsuite/png/basi0g02.png", converts},
    {"tests/data/pngsuite/png/basi0g04.png", converts},
    {"tests/data/pngsuite/png/basi0g08.png", converts},
    {"tests/data/pngsuite/png/basi0g16.png", converts},
    {"tests/data/pngsuite/png/basi2c08.png", converts},
    {"tests/data/pngsuite/png/basi2c16.png", too_many_colours},
    {"tests/data/pngsuite/png/basi3p01.png", converts},
    {"tests/data/pngsuite/png/basi3p02.png", converts},
    {"tests/data/pngsuite/png/basi3p04.png", converts},
    {"tests/data/pngsuite/png/basi3p08.png", converts},  // all 256 entries in use, their colours repeat in 6 bits
    {"tests/data/pngsuite/png/basi4a08.png", converts},
    {"tests/data/pngsuite/png/basi4a16.png", converts},
    {"tests/data/pngsuite/png/basi6a08.png", converts},
    {"tests/data/pngsuite/png/basi6a16.png", converts},
    {"tests/data/pngsuite/png/basn0g01.png", converts},
    {"tests/data/pngsuite/png/basn0g02.png", converts},
    {"tests/data/pngsuite/png/basn0g04.png", converts},
    {"tests/data/pngsuite/png/basn0g08.png", converts},
    {"tests/data/pngsuite/png/basn0g16.png", converts},
    {"tests/data/pngsuite/png/basn2c08.png", converts},
    {"tests/data/pngsuite/png/basn2c16.png", too_many_colours},
    {"tests/data/pngsuite/png/basn3p01.png", converts},
    {"tests/data/pngsuite/png/basn3p02.png", converts},
    {"tests/data/pngsuite/png/basn3p04.png", converts},
    {"tests/data/pngsuite/png/basn3p08.png", converts},  // all 256 entries in use, their colours repeat in 6 bits
    {"tests/data/pngsuite/png/basn4a08.png", converts},
    {"tests/data/pngsuite/png/basn4a16.png", converts},
    {"tests/data/pngsuite/png/basn6a08.png", converts},
    {"tests/data/pngsuite/png/basn6a16.png", converts},
    {"tests/data/pngsuite/png/bgai4a08.png", converts},
    {"tests/data/pngsuite/png/bgai4a16.png", converts},
    {"tests/data/pngsuite/png/bgan6a08.png", converts},
    {"tests/data/pngsuite/png/bgan6a16.png", converts},
    {"tests/data/pngsuite/png/bgbn4a08.png", converts},
    {"tests/data/pngsuite/png/bggn4a16.png", converts},
    {"tests/data/pngsuite/png/bgwn6a08.png", converts},
    {"tests/data/pngsuite/png/bgyn6a16.png", converts},
    {"tests/data/pngsuite/png/ccwn2c08.png", too_many_colours},
    {"tests/data/pngsuite/png/ccwn3p08.png", converts},
    {"tests/data/pngsuite/png/cdfn2c08.png", converts},
    {"tests/data/pngsuite/png/cdhn2c08.png", converts},
    {"tests/data/pngsuite/png/cdsn2c08.png", converts},
    {"tests/data/pngsuite/png/cdun2c08.png", converts},
    {"tests/data/pngsuite/png/ch1n3p04.png", converts},
    {"tests/data/pngsuite/png/ch2n3p08.png", converts},  // all 256 entries in use, their colours repeat in 6 bits
    {"tests/data/pngsuite/png/cm0n0g04.png", converts},
    {"tests/data/pngsuite/png/cm7n0g04.png", converts},
    {"tests/data/pngsuite/png/cm9n0g04.png", converts},
    {"tests/data/pngsuite/png/cs3n2c16.png", converts},
    {"tests/data/pngsuite/png/cs3n3p08.png", converts},
    {"tests/data/pngsuite/png/cs5n2c08.png", converts},
    {"tests/data/pngsuite/png/cs5n3p08.png", converts},
    {"tests/data/pngsuite/png/cs8n2c08.png", converts},
    {"tests/data/pngsuite/png/cs8n3p08.png", converts},
    {"tests/data/pngsuite/png/ct0n0g04.png", converts},
    {"tests/data/pngsuite/png/ct1n0g04.png", converts},
    {"tests/data/pngsuite/png/cten0g04.png", converts},
    {"tests/data/pngsuite/png/ctfn0g04.png", converts},
    {"tests/data/pngsuite/png/ctgn0g04.png", converts},
    {"tests/data/pngsuite/png/cthn0g04.png", converts},
    {"tests/data/pngsuite/png/ctjn0g04.png", converts},
    {"tests/data/pngsuite/png/ctzn0g04.png", converts},
    {"tests/data/pngsuite/png/exif2c08.png", converts},
    {"tests/data/pngsuite/png/f00n0g08.png", converts},
    {"tests/data/pngsuite/png/f00n2c08.png", too_many_colours},
    {"tests/data/pngsuite/png/f01n0g08.png", converts},
    {"tests/data/pngsuite/png/f01n2c08.png", too_many_colours},
    {"tests/data/pngsuite/png/f02n0g08.png", converts},
    {"tests/data/pngsuite/png/f02n2c08.png", too_many_colours},
    {"tests/data/pngsuite/png/f03n0g08.png", converts},
    {"tests/data/pngsuite/png/f03n2c08.png", too_many_colours},
    {"tests/data/pngsuite/png/f04n0g08.png", converts},
    {"tests/data/pngsuite/png/f04n2c08.png", too_many_colours},
    {"tests/data/pngsuite/png/f99n0g04.png", converts},
    {"tests/data/pngsuite/png/g03n0g16.png", converts},
    {"tests/data/pngsuite/png/g03n2c08.png", converts},
    {"tests/data/pngsuite/png/g03n3p04.png", converts},
    {"tests/data/pngsuite/png/g04n0g16.png", converts},
    {"tests/data/pngsuite/png/g04n2c08.png", converts},
    {"tests/data/pngsuite/png/g04n3p04.png", converts},
    {"tests/data/pngsuite/png/g05n0g16.png", converts},
    {"tests/data/pngsuite/png/g05n2c08.png", converts},
    {"tests/data/pngsuite/png/g05n3p04.png", converts},
    {"tests/data/pngsuite/png/g07n0g16.png", converts},
    {"tests/data/pngsuite/png/g07n2c08.png", converts},
    {"tests/data/pngsuite/png/g07n3p04.png", converts},
    {"tests/data/pngsuite/png/g10n0g16.png", converts},
    {"tests/data/pngsuite/png/g10n2c08.png", converts},
    {"tests/data/pngsuite/png/g10n3p04.png", converts},
    {"tests/data/pngsuite/png/g25n0g16.png", converts},
    {"tests/data/pngsuite/png/g25n2c08.png", converts},
    {"tests/data/pngsuite/png/g25n3p04.png", converts},
    {"tests/data/pngsuite/png/oi1n0g16.png", converts},
    {"tests/data/pngsuite/png/oi1n2c16.png", too_many_colours},
    {"tests/data/pngsuite/png/oi2n0g16.png", converts},
    {"tests/data/pngsuite/png/oi2n2c16.png", too_many_colours},
    {"tests/data/pngsuite/png/oi4n0g16.png", converts},
    {"tests/data/pngsuite/png/oi4n2c16.png", too_many_colours},
    {"tests/data/pngsuite/png/oi9n0g16.png", converts},
    {"tests/data/pngsuite/png/oi9n2c16.png", too_many_colours},
    {"tests/data/pngsuite/png/pp0n2c16.png", too_many_colours},
    {"tests/data/pngsuite/png/pp0n6a08.png", converts},
    {"tests/data/pngsuite/png/ps1n0g08.png", converts},
    {"tests/data/pngsuite/png/ps1n2c16.png", too_many_colours},
    {"tests/data/pngsuite/png/ps2n0g08.png", converts},
    {"tests/data/pngsuite/png/ps2n2c16.png", too_many_colours},
    {"tests/data/pngsuite/png/s01i3p01.png", converts},
    {"tests/data/pngsuite/png/s01n3p01.png", converts},
    {"tests/data/pngsuite/png/s02i3p01.png", converts},
    {"tests/data/pngsuite/png/s02n3p01.png", converts},
    {"tests/data/pngsuite/png/s03i3p01.png", converts},
    {"tests/data/pngsuite/png/s03n3p01.png", converts},
    {"tests/data/pngsuite/png/s04i3p01.png", converts},
    {"tests/data/pngsuite/png/s04n3p01.png", converts},
    {"tests/data/pngsuite/png/s05i3p02.png", converts},
    {"tests/data/pngsuite/png/s05n3p02.png", converts},
    {"tests/data/pngsuite/png/s06i3p02.png", converts},
    {"tests/data/pngsuite/png/s06n3p02.png", converts},
    {"tests/data/pngsuite/png/s07i3p02.png", converts},
    {"tests/data/pngsuite/png/s07n3p02.png", converts},
    {"tests/data/pngsuite/png/s08i3p02.png", converts},
    {"tests/data/pngsuite/png/s08n3p02.png", converts},
    {"tests/data/pngsuite/png/s09i3p02.png", converts},
    {"tests/data/pngsuite/png/s09n3p02.png", converts},
    {"tests/data/pngsuite/png/s32i3p04.png", converts},
    {"tests/data/pngsuite/png/s32n3p04.png", converts},
    {"tests/data/pngsuite/png/s33i3p04.png", converts},
    {"tests/data/pngsuite/png/s33n3p04.png", converts},
    {"tests/data/pngsuite/png/s34i3p04.png", converts},
    {"tests/data/pngsuite/png/s34n3p04.png", converts},
    {"tests/data/pngsuite/png/s35i3p04.png", converts},
    {"tests/data/pngsuite/png/s35n3p04.png", converts},
    {"tests/data/pngsuite/png/s36i3p04.png", converts},
    {"tests/data/pngsuite/png/s36n3p04.png", converts},
    {"tests/data/pngsuite/png/s37i3p04.png", converts},
    {"tests/data/pngsuite/png/s37n3p04.png", converts},
    {"tests/data/pngsuite/png/s38i3p04.png", converts},
    {"tests/data/pngsuite/png/s38n3p04.png", converts},
    {"tests/data/pngsuite/png/s39i3p04.png", converts},
    {"tests/data/pngsuite/png/s39n3p04.png", converts},
    {"tests/data/pngsuite/png/s40i3p04.png", converts},
    {"tests/data/pngsuite/png/s40n3p04.png", converts},
    {"tests/data/pngsuite/png/tbbn0g04.png", converts},
    {"tests/data/pngsuite/png/tbbn2c16.png", too_many_colours},
    {"tests/data/pngsuite/png/tbbn3p08.png", converts},
    {"tests/data/pngsuite/png/tbgn2c16.png", too_many_colours},
    {"tests/data/pngsuite/png/tbgn3p08.png", converts},
    {"tests/data/pngsuite/png/tbrn2c08.png", too_many_colours},
    {"tests/data/pngsuite/png/tbwn0g16.png", converts},
    {"tests/data/pngsuite/png/tbwn3p08.png", converts},
    {"tests/data/pngsuite/png/tbyn3p08.png", converts},
    {"tests/data/pngsuite/png/tm3n3p02.png", converts},
    {"tests/data/pngsuite/png/tp0n0g08.png", converts},
    {"tests/data/pngsuite/png/tp0n2c08.png", too_many_colours},
    {"tests/data/pngsuite/png/tp0n3p08.png", converts},
    {"tests/data/pngsuite/png/tp1n3p08.png", converts},
    {"tests/data/pngsuite/png/xc1n0g08.png", corrupt},
    {"tests/data/pngsuite/png/xc9n2c08.png", corrupt},
    {"tests/data/pngsuite/png/xcrn0g04.png", unknown_kind},
    {"tests/data/pngsuite/png/xcsn0g01.png", corrupt},
    {"tests/data/pngsuite/png/xd0n2c08.png", corrupt},
    {"tests/data/pngsuite/png/xd3n2c08.png", corrupt},
    {"tests/data/pngsuite/png/xd9n2c08.png", corrupt},
    {"tests/data/pngsuite/png/xdtn0g01.png", corrupt},
    {"tests/data/pngsuite/png/xhdn0g08.png", corrupt},
    {"tests/data/pngsuite/png/xlfn0g04.png", unknown_kind},
    {"tests/data/pngsuite/png/xs1n0g01.png", unknown_kind},
    {"tests/data/pngsuite/png/xs2n0g01.png", unknown_kind},
    {"tests/data/pngsuite/png/xs4n0g01.png", unknown_kind},
    {"tests/data/pngsuite/png/xs7n0g01.png", unknown_kind},
    {"tests/data/pngsuite/png/z00n2c08.png", too_many_colours},
    {"tests/data/pngsuite/png/z03n2c08.png", too_many_colours},
    {"tests/data/pngsuite/png/z06n2c08.png", too_many_colours},
    {"tests/data/pngsuite/png/z09n2c08.png", too_many_colours},
    // PNG files from three writers (tests/data/png_writers).
    {"tests/data/png_writers/c12_im_i_p4.png", converts},
    {"tests/data/png_writers/c12_im_p4.png", converts},
    {"tests/data/png_writers/c12_pil_p4.png", converts},
    {"tests/data/png_writers/c12_pil_rgb8.png", converts},
    {"tests/data/png_writers/c12_pnmtopng_i_p4.png", converts},
    {"tests/data/png_writers/c12_pnmtopng_p4.png", converts},
    {"tests/data/png_writers/c200_im_i_p8.png", converts},
    {"tests/data/png_writers/c200_im_i_rgb8.png", converts},
    {"tests/data/png_writers/c200_im_i_rgba8.png", converts},
    {"tests/data/png_writers/c200_im_p8.png", converts},
    {"tests/data/png_writers/c200_im_rgb8.png", converts},
    {"tests/data/png_writers/c200_im_rgba8.png", converts},
    {"tests/data/png_writers/c200_pil_p8.png", converts},
    {"tests/data/png_writers/c200_pil_rgb8.png", converts},
    {"tests/data/png_writers/c200_pil_rgba8.png", converts},
    {"tests/data/png_writers/c200_pnmtopng_i_p8.png", converts},
    {"tests/data/png_writers/c200_pnmtopng_i_rgb8.png", converts},
    {"tests/data/png_writers/c200_pnmtopng_i_rgba8.png", converts},
    {"tests/data/png_writers/c200_pnmtopng_p8.png", converts},
    {"tests/data/png_writers/c200_pnmtopng_rgb8.png", converts},
    {"tests/data/png_writers/c200_pnmtopng_rgba8.png", converts},
    {"tests/data/png_writers/c2_im_i_p1.png", converts},
    {"tests/data/png_writers/c2_im_p1.png", converts},
    {"tests/data/png_writers/c2_pil_p1.png", converts},
    {"tests/data/png_writers/c2_pnmtopng_i_p1.png", converts},
    {"tests/data/png_writers/c2_pnmtopng_p1.png", converts},
    {"tests/data/png_writers/c40w_im_i_rgb16.png", converts},
    {"tests/data/png_writers/c40w_im_i_rgba16.png", converts},
    {"tests/data/png_writers/c40w_im_rgb16.png", converts},
    {"tests/data/png_writers/c40w_im_rgba16.png", converts},
    {"tests/data/png_writers/c40w_pnmtopng_i_rgb16.png", converts},
    {"tests/data/png_writers/c40w_pnmtopng_i_rgba16.png", converts},
    {"tests/data/png_writers/c40w_pnmtopng_rgb16.png", converts},
    {"tests/data/png_writers/c40w_pnmtopng_rgba16.png", converts},
    {"tests/data/png_writers/c4_im_i_p2.png", converts},
    {"tests/data/png_writers/c4_im_p2.png", converts},
    {"tests/data/png_writers/c4_pil_p2.png", converts},
    {"tests/data/png_writers/c4_pnmtopng_i_p2.png", converts},
    {"tests/data/png_writers/c4_pnmtopng_p2.png", converts},
    {"tests/data/png_writers/g16_im_g4.png", converts},
    {"tests/data/png_writers/g16_im_i_g4.png", converts},
    {"tests/data/png_writers/g16_pnmtopng_g4.png", converts},
    {"tests/data/png_writers/g16_pnmtopng_i_g4.png", converts},
    {"tests/data/png_writers/g2_im_g1.png", converts},
    {"tests/data/png_writers/g2_im_i_g1.png", converts},
    {"tests/data/png_writers/g2_pil_g1.png", converts},
    {"tests/data/png_writers/g2_pnmtopng_g1.png", converts},
    {"tests/data/png_writers/g2_pnmtopng_i_g1.png", converts},
    {"tests/data/png_writers/g40w_im_g16.png", converts},
    {"tests/data/png_writers/g40w_im_ga16.png", converts},
    {"tests/data/png_writers/g40w_im_i_g16.png", converts},
    {"tests/data/png_writers/g40w_im_i_ga16.png", converts},
    {"tests/data/png_writers/g40w_pil_g16.png", converts},
    {"tests/data/png_writers/g40w_pnmtopng_g16.png", converts},
    {"tests/data/png_writers/g40w_pnmtopng_ga16.png", converts},
    {"tests/data/png_writers/g40w_pnmtopng_i_g16.png", converts},
    {"tests/data/png_writers/g40w_pnmtopng_i_ga16.png", converts},
    {"tests/data/png_writers/g4_im_g2.png", converts},
    {"tests/data/png_writers/g4_im_i_g2.png", converts},
    {"tests/data/png_writers/g4_pnmtopng_g2.png", converts},
    {"tests/data/png_writers/g4_pnmtopng_i_g2.png", converts},
    {"tests/data/png_writers/g60_im_g8.png", converts},
    {"tests/data/png_writers/g60_im_ga8.png", converts},
    {"tests/data/png_writers/g60_im_i_g8.png", converts},
    {"tests/data/png_writers/g60_im_i_ga8.png", converts},
    {"tests/data/png_writers/g60_pil_g8.png", converts},
    {"tests/data/png_writers/g60_pil_ga8.png", converts},
    {"tests/data/png_writers/g60_pnmtopng_g8.png", converts},
    {"tests/data/png_writers/g60_pnmtopng_ga8.png", converts},
    {"tests/data/png_writers/g60_pnmtopng_i_g8.png", converts},
    {"tests/data/png_writers/g60_pnmtopng_i_ga8.png", converts},
};

// Documentation, licences, the scripts and sources that made the pictures or
// use the library, the netpbm pictures the tests compare with; and the output
// of the README's first command, which git ignores.
bool is_fixture(const fs::path& file, const fs::path& root)
{
    // Works by exclusion: what is not named below counts as a fixture. A new kind of helper file
    // therefore makes the table test fail until it is either listed in the table or added here, so
    // no picture is left out unnoticed. The comparison is case-sensitive.
    const std::string extension = file.extension().string();
    // CMakeLists.txt is matched by its whole name because its extension is .txt, and any other
    // text file would still count as a fixture. LICENSE has no extension to go by.
    if (extension == ".md" || extension == ".py" || extension == ".sh" || extension == ".cpp" || extension == ".c" ||
        extension == ".ppm" || extension == ".pgm" || file.filename() == "CMakeLists.txt" ||
        file.filename() == "LICENSE") {
        return false;
    }
    // Only in the examples directory can a .cbm file be a leftover of the README's command; one
    // under tests/data would still need an entry in the table. The root must be passed without a
    // trailing slash, or filename() would be empty and the exception would not apply.
    return !(root.filename() == "examples" && extension == ".cbm");
}

// Compares the table with the disk in both directions: each entry must exist, and each fixture
// must have an entry. Together with ProjectFiles, which runs every entry, this means that no
// picture in the two directories goes unconverted.
TEST(ProjectFileTable, ListsEveryFixtureOfTheTestDataAndTheExamples)
{
    std::set<std::string> listed;
    for (const ProjectFile& file : project_files) {
        // Not fatal, so one run reports all the missing files and still goes on to search the
        // directories.
        EXPECT_TRUE(fs::is_regular_file(fs::path(SOURCE_DIR) / file.path)) << file.path << " is listed but missing";
        listed.insert(file.path);
    }
    // The two directories the table covers. Pictures kept anywhere else in the project would not
    // be noticed here.
    for (const char* root : {"examples", "tests/data"}) {
        const fs::path directory = fs::path(SOURCE_DIR) / root;
        for (const auto& entry : fs::recursive_directory_iterator(directory)) {
            if (entry.is_regular_file() && is_fixture(entry.path(), directory)) {
                // Rebuilds the path as the table spells it, from the source directory on. The
                // iterator returns full paths, so the part below the root is cut out and the
                // root's short name put in front, giving for example
                // tests/data/bmpsuite/g/pal1.bmp.
                const std::string path = (fs::path(root) / fs::relative(entry.path(), directory)).string();
                EXPECT_TRUE(listed.count(path)) << path << " has no entry in the table";
            }
        }
    }
}

// Runs once for each entry of project_files, with the scratch directory and the helpers of
// RoundTrip.
class ProjectFiles : public RoundTrip, public testing::WithParamInterface<ProjectFile> {};

// Follows one of three paths. A file that must be refused has to leave nothing behind; one whose
// runs were stored has to show its own picture again; and one stored as a palette has to show a
// swatch. Which of the last two applies is read from the CBM file, not from the table. An input
// without pixels is checked no further than convert_back does.
TEST_P(ProjectFiles, ConvertWithTheirStatusAndComeBack)
{
    const fs::path source = fs::path(SOURCE_DIR) / GetParam().path;
    const std::string name = source.filename().string();
    // bmp2cbm writes its output next to the input, so it works on a copy; otherwise the .cbm files
    // would end up in the source tree, where the table test would find them.
    fs::copy_file(source, scratch.path / name);
    const ProcessResult there = convert_to_cbm(name);
    // Fatal, because what follows trusts the table: with an unexpected status there may be no CBM
    // file to read, or one that ought not to exist.
    ASSERT_EQ(there.exit_status, GetParam().exit_status);
    // A refusal prints no length and leaves the input as the only file, so a partial or temporary
    // output fails the test as well.
    if (GetParam().exit_status != converts) {
        EXPECT_EQ(there.standard_output, "");
        EXPECT_EQ(entries_of(scratch.path), std::vector<std::string>{name});
        return;
    }
    // The colours expected come from decoding the input in memory.
    IndexedImage input;
    // Accepts any of the supported kinds, going by the contents. The result is the reference for
    // everything below, so this test covers the way through both programs and takes the decoding
    // of the input as given.
    ASSERT_EQ(decode_indexed(read_bytes(source), input), Reason::ok);
    Bytes cbm, bmp;
    ASSERT_NO_FATAL_FAILURE(convert_back(name, cbm, bmp));
    // A CBM file with stored runs has the picture's size in its header, and a palette-only file is
    // recognised by a size that differs. An empty picture can match too, which is why both
    // branches below also ask for pixels.
    const bool runs_stored = (cbm[1] | cbm[2] << 8) == input.width && (cbm[3] | cbm[4] << 8) == input.height;
    if (runs_stored && !input.pixels.empty()) {
        // The printed length must be the one in bytes 6 and 7 of the header, low byte first, in
        // decimal digits and with nothing around them: the bytes 44 and 1 have to be printed as
        // 300.
        EXPECT_EQ(there.standard_output, std::to_string(cbm[6] | cbm[7] << 8));
        expect_shows(bmp, input.width, input.height,
                     [&](std::size_t i) { return widened_entry(input, input.pixels[i]); });
    } else if (!input.pixels.empty()) {
        // Numbers of the palette entries that were kept, in the order the swatch shows them. They
        // are indices into the input's palette, which is why they pass through widened_entry
        // below.
        const Bytes kept = kept_palette(input).entries;
        // The swatch's size depends on how many colours there are, so it is taken from the file.
        // expect_shows still checks that the decoder agrees with it, and the lambda needs the
        // width to find rows and columns.
        const BmpFields f = bmp_fields(bmp);
        expect_shows(bmp, static_cast<std::uint16_t>(f.width), static_cast<std::uint16_t>(f.height),
                     [&](std::size_t i) {
                         // Squares of 8 x 8 pixels, 16 to a row. In a swatch 128 wide, pixel 1050
                         // lies in row 8 and column 26, so its square is 8 / 8 * 16 + 26 / 8 = 19.
                         // With fewer than 16 colours there is a single row of squares and the
                         // first term stays zero.
                         const std::size_t cell = i / f.width / 8 * 16 + i % f.width / 8;
                         // Squares after the last colour repeat it: with 20 colours, squares 20 to
                         // 31 of the second row show entry 19. The subtraction needs at least one
                         // kept entry, which holds because the picture has pixels and so uses a
                         // colour.
                         return widened_entry(input, kept[std::min(cell, kept.size() - 1)]);
                     });
    }
}

// Turns a path into a name googletest accepts, which may contain only letters, digits and
// underscores: examples/sample.bmp becomes examples_sample_bmp. The whole path is used because
// file names alone could repeat between directories. Two paths that differ only in punctuation
// would still collide, and googletest would refuse them.
std::string project_file_test_name(const testing::TestParamInfo<ProjectFile>& info)
{
    std::string name = info.param.path;
    for (char& c : name) {
        // The cast is needed because isalnum is undefined for negative values other than EOF, and
        // a plain char with its high bit set can be negative.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

// ValuesIn takes the table as it stands, so a new entry becomes a test without any change here,
// and the name function lets a single picture be selected with a test filter.
INSTANTIATE_TEST_SUITE_P(Fixtures, ProjectFiles, testing::ValuesIn(project_files), project_file_test_name);

}  // namespace
