// End-to-end tests: the built cbm2bmp run in a scratch directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "bmp2cbm/bmp/bmp_decode.h"
#include "cbm_cases.h"
#include "bmp2cbm/png/png_decode.h"
#include "process.h"
#include "scratch_dir.h"

using namespace bmp2cbm;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

// Each test gets a fresh ScratchDir, and the program runs with it as working directory, so the
// bare file names in the tests are looked up there.
class Cbm2Bmp : public testing::Test {
protected:
    ProcessResult view(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command{CBM2BMP_PATH};
        command.insert(command.end(), arguments.begin(), arguments.end());
        ProcessOptions options;
        options.working_directory = scratch.path.string();
        return run_process(command, options);
    }

    void expect_silent(const ProcessResult& result, int exit_status)
    {
        EXPECT_EQ(result.exit_status, exit_status);
        EXPECT_EQ(result.standard_output, "");
        EXPECT_EQ(result.standard_error, "");
    }

    ScratchDir scratch;
};

Bytes joined(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

Bytes repeated(std::size_t count, Bytes part)
{
    Bytes all;
    for (std::size_t i = 0; i < count; ++i) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// valid_cbm() as a BMP file: 5 x 3, three entries, rows padded to 8 bytes.
const Bytes valid_bmp = joined({
    {'B', 'M', 90, 0, 0, 0, 0, 0, 0, 0, 66, 0, 0, 0,
     40, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 1, 0, 8, 0,
     0, 0, 0, 0, 24, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 255, 0, 0, 255, 0, 0, 121, 81, 40, 0},  // (63, 0, 0), (0, 63, 0), (10, 20, 30) widened
    {1, 2, 2, 2, 0, 0, 0, 0},                      // the bottom row first
    {1, 1, 1, 1, 1, 0, 0, 0},
    {0, 0, 0, 0, 1, 0, 0, 0}});

TEST_F(Cbm2Bmp, WritesThePictureSilently)
{
    write_bytes(scratch.path / "in.cbm", valid_cbm());
    // 200 bytes are more than the 90 of the new picture, so writing over the old file without
    // shortening it would leave a tail and fail the comparison.
    write_bytes(scratch.path / "out.bmp", Bytes(200, 0xEE));  // an earlier output is replaced
    expect_silent(view({"in.cbm", "out.bmp", "ignored third argument"}), 0);
    EXPECT_EQ(read_bytes(scratch.path / "out.bmp"), valid_bmp);
    EXPECT_EQ(entries_of(scratch.path), (Names{"in.cbm", "out.bmp"}));
}

TEST_F(Cbm2Bmp, WritesASwatchOfAPaletteOnlyFile)
{
    // Byte 5 gives three entries and the zero sizes no pixels, which makes the file palette-only.
    // Its values of 0 to 63 are widened to 0 to 255 and stored blue first in the BMP: (63, 62, 61)
    // becomes 247, 251, 255 and a 0.
    write_bytes(scratch.path / "pal.cbm", {0x63, 0, 0, 0, 0, 3, 0, 0, 1, 2, 3, 63, 62, 61, 32, 16, 8});
    expect_silent(view({"pal.cbm", "swatch.bmp"}), 0);
    // 24 x 8: one 8 x 8 square for each entry.
    const Bytes swatch = joined({
        {'B', 'M', 0x02, 1, 0, 0, 0, 0, 0, 0, 66, 0, 0, 0,
         40, 0, 0, 0, 24, 0, 0, 0, 8, 0, 0, 0, 1, 0, 8, 0,
         0, 0, 0, 0, 192, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0},
        {12, 8, 4, 0, 247, 251, 255, 0, 32, 65, 130, 0},
        repeated(8, joined({Bytes(8, 0), Bytes(8, 1), Bytes(8, 2)}))});
    // The size field 0x02, 1 is 258: 54 bytes of headers, 12 of palette and 24 * 8 = 192 of
    // pixels. Rows of 24 bytes need no padding, as 24 is a multiple of 4.
    EXPECT_EQ(read_bytes(scratch.path / "swatch.bmp"), swatch);
}

// An output name ending in .png, in any case, gets a palette PNG of the
// same picture as the BMP; any other name gets the BMP.
class OutputKind : public Cbm2Bmp, public testing::WithParamInterface<const char*> {};

TEST_P(OutputKind, PngNamesGetAPngOfTheSamePicture)
{
    write_bytes(scratch.path / "in.cbm", valid_cbm());
    const std::string name = GetParam();
    expect_silent(view({"in.cbm", name}), 0);
    const Bytes written = read_bytes(scratch.path / name);
    // The last four characters decide, so "sub.png.bmp" and "out.pngx" count as BMP names. Every
    // name in the list has at least four; on a shorter one the subtraction would wrap and substr
    // would throw.
    std::string extension = name.substr(name.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    if (extension != ".png") {
        EXPECT_EQ(written, valid_bmp);
        return;
    }
    IndexedImage from_png;
    IndexedImage from_bmp;
    // A PNG's bytes depend on how it was compressed, so both files are decoded and their pictures
    // compared instead.
    ASSERT_EQ(decode_png(written, from_png), LOAD_OK);
    ASSERT_EQ(decode_bmp(valid_bmp, from_bmp), LOAD_OK);
    EXPECT_EQ(from_png.width, from_bmp.width);
    EXPECT_EQ(from_png.height, from_bmp.height);
    EXPECT_EQ(from_png.pixels, from_bmp.pixels);
    EXPECT_EQ(from_png.palette, from_bmp.palette);
    Names expected{"in.cbm", name};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries_of(scratch.path), expected);
}

INSTANTIATE_TEST_SUITE_P(Names, OutputKind,
                         testing::Values("out.png", "OUT.PNG", "out.Png", "sub.png.bmp", "outpng", "out.pngx"));

TEST_F(Cbm2Bmp, AnEmptyPictureCannotBeAPngAndIsStatusSixteen)
{
    // The header gives one side as 7 and the other as 0. PNG does not allow a side of 0, so the
    // .png name is refused, while the BMP of the same file is written. The directory is looked at
    // between the two runs because the second one adds a file.
    write_bytes(scratch.path / "empty.cbm", {0x63, 7, 0, 0, 0, 0, 0, 0});
    expect_silent(view({"empty.cbm", "out.png"}), 16);
    EXPECT_EQ(entries_of(scratch.path), (Names{"empty.cbm"}));
    expect_silent(view({"empty.cbm", "out.bmp"}), 0);
}

TEST_F(Cbm2Bmp, MissingArgumentsEndWithStatusOneAndTouchNothing)
{
    write_bytes(scratch.path / "in.cbm", valid_cbm());
    expect_silent(view({}), 1);
    expect_silent(view({"in.cbm"}), 1);
    EXPECT_EQ(entries_of(scratch.path), (Names{"in.cbm"}));
}

// Each damaged file ends silently with its own status, creates no file and
// leaves an earlier output as it was.
class DamagedInput : public Cbm2Bmp, public testing::WithParamInterface<DamagedCbm> {};

TEST_P(DamagedInput, EndsWithItsStatusAndWritesNothing)
{
    write_bytes(scratch.path / "in.cbm", GetParam().bytes);
    const Bytes earlier{'o', 'l', 'd'};
    write_bytes(scratch.path / "out.bmp", earlier);
    expect_silent(view({"in.cbm", "out.bmp"}), GetParam().exit_status);
    EXPECT_EQ(read_bytes(scratch.path / "out.bmp"), earlier);
    EXPECT_EQ(entries_of(scratch.path), (Names{"in.cbm", "out.bmp"}));
}

// The case's name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedInput, testing::ValuesIn(damaged_cbms()),
                         [](const auto& info) { return info.param.name; });

TEST_F(Cbm2Bmp, AnInputThatCannotBeReadIsStatusTwo)
{
    // The missing file and the directory, which exists but cannot be read as a file, end alike.
    // out.bmp must not appear in either case.
    expect_silent(view({"missing.cbm", "out.bmp"}), 2);
    fs::create_directory(scratch.path / "dir.cbm");
    expect_silent(view({"dir.cbm", "out.bmp"}), 2);
    EXPECT_EQ(entries_of(scratch.path), (Names{"dir.cbm"}));
}

TEST_F(Cbm2Bmp, AnEndlessInputIsReadOnlyAsFarAsNeeded)
{
    // /dev/zero never reaches an end, so reading the whole input before checking it would not
    // finish; the run ends because the program stops reading by itself.
    expect_silent(view({"/dev/zero", "out.bmp"}), 4);
    EXPECT_TRUE(entries_of(scratch.path).empty());
}

TEST_F(Cbm2Bmp, RefusesAnOutputThatNamesTheInput)
{
    const Bytes input = valid_cbm();
    write_bytes(scratch.path / "in.cbm", input);
    fs::create_directory(scratch.path / "sub");
    fs::create_symlink("in.cbm", scratch.path / "link.bmp");
    fs::create_hard_link(scratch.path / "in.cbm", scratch.path / "hard.bmp");
    // sub has to exist for the second spelling to resolve. The hard link is a name of its own for
    // the same file, so comparing paths, even with symbolic links resolved, would not find it.
    for (const char* output : {"in.cbm", "./sub/../in.cbm", "link.bmp", "hard.bmp"}) {
        expect_silent(view({"in.cbm", output}), 13);
    }
    EXPECT_EQ(read_bytes(scratch.path / "in.cbm"), input);
    EXPECT_EQ(entries_of(scratch.path), (Names{"hard.bmp", "in.cbm", "link.bmp", "sub"}));
}

TEST_F(Cbm2Bmp, AnOutputThatCannotBeWrittenLeavesNothingBehind)
{
    write_bytes(scratch.path / "in.cbm", valid_cbm());
    expect_silent(view({"in.cbm", "missing/out.bmp"}), 14);
    fs::create_directory(scratch.path / "taken.bmp");
    expect_silent(view({"in.cbm", "taken.bmp"}), 14);
    EXPECT_TRUE(fs::is_empty(scratch.path / "taken.bmp"));
    EXPECT_EQ(entries_of(scratch.path), (Names{"in.cbm", "taken.bmp"}));
}

TEST_F(Cbm2Bmp, AnOutputTooLargeForTheFileSizeLimitLeavesTheEarlierOne)
{
    write_bytes(scratch.path / "in.cbm", valid_cbm());
    const Bytes earlier{'o', 'l', 'd'};
    write_bytes(scratch.path / "out.bmp", earlier);
    ProcessOptions options;
    options.working_directory = scratch.path.string();
    options.file_size_limit = 50;  // below the 90 bytes of the picture
    // Called directly because view() has no way to pass the size limit. A write that fails for its
    // size gives the same status 14 as an output that cannot be created, and the earlier file must
    // survive it.
    const ProcessResult result = run_process({CBM2BMP_PATH, "in.cbm", "out.bmp"}, options);
    expect_silent(result, 14);
    EXPECT_EQ(read_bytes(scratch.path / "out.bmp"), earlier);
    EXPECT_EQ(entries_of(scratch.path), (Names{"in.cbm", "out.bmp"}));
}

}  // namespace
