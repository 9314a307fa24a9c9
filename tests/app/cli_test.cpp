// End-to-end tests: the built bmp2cbm run in a scratch directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/bmp_builder.h"
#include "support/bytes.h"
#include "support/cbm_cases.h"
#include "support/process.h"
#include "support/runs_at_once.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

namespace fs = std::filesystem;
class Bmp2Cbm : public testing::Test {
protected:
    ProcessResult convert(const std::vector<std::string>& arguments)
    {
        return run_in(scratch.path, BMP2CBM_PATH, arguments);
    }

    ScratchDir scratch;
};

// The 4 x 1 picture 7, 7, 7, 200 with entry 7 red and entry 200 brown.
Bytes two_colour_bmp()
{
    BmpPlan plan = standard_bmp(4, 1, {7, 7, 7, 200});
    plan.colours[7] = {252, 0, 0};
    plan.colours[200] = {120, 80, 40};
    return make_bmp(plan);
}

const Bytes two_colour_cbm{0x63, 0x04, 0x00, 0x01, 0x00, 0x02, 0x04, 0x00, 0x3F,
                           0x00, 0x00, 0x1E, 0x14, 0x0A, 0x00, 0x03, 0x01, 0x01};

// 256 x 1, every entry of a grey ramp once: entry i is (i, i, i).
Bytes grey_ramp_bmp()
{
    Bytes pixels(256);
    BmpPlan plan = standard_bmp(256, 1, {});
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i);
        plan.colours[i] = {pixels[i], pixels[i], pixels[i]};
    }
    plan.pixels = pixels;
    return make_bmp(plan);
}

// The ramp reduced to 6 bits has 64 greys, each of four entries in a row:
// 64 entries (k, k, k) and 64 runs of four.
Bytes grey_ramp_cbm()
{
    Bytes cbm{0x63, 0, 1, 1, 0, 64, 128, 0};
    for (std::uint8_t k = 0; k < 64; ++k) {
        cbm.insert(cbm.end(), {k, k, k});
    }
    for (std::uint8_t k = 0; k < 64; ++k) {
        cbm.insert(cbm.end(), {k, 4});
    }
    return cbm;
}

// A conversion prints the encoded length, without a line end, and writes
// the CBM file beside the input; nothing else. A second argument is ignored.
struct ConversionCase {
    const char* name;
    std::vector<std::string> arguments;  // the input first
    Bytes input;
    const char* output;
    const char* printed;
    Bytes cbm;
};

void PrintTo(const ConversionCase& c, std::ostream* out) { *out << c.name; }

class Conversion : public Bmp2Cbm, public testing::WithParamInterface<ConversionCase> {};

TEST_P(Conversion, PrintsTheEncodedLengthAndWritesTheFile)
{
    const ConversionCase& c = GetParam();
    write_bytes(scratch.path / c.arguments.front(), c.input);
    const ProcessResult result = convert(c.arguments);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, c.printed);
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(read_bytes(scratch.path / c.output), c.cbm);
    std::vector<std::string> expected{c.arguments.front(), c.output};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries_of(scratch.path), expected);
}

INSTANTIATE_TEST_SUITE_P(Pictures, Conversion, testing::Values(
    ConversionCase{"RunsStored", {"ART.BMP", "ignored second argument"}, two_colour_bmp(), "ART.cbm", "4",
                   two_colour_cbm},
    // Runs of 8 bytes for 4 pixels: only the palette is stored, entries 1
    // and 2 of distinct_colours reduced to 6 bits.
    ConversionCase{"PaletteOnly", {"noise.bmp"}, make_bmp(standard_bmp(4, 1, {1, 2, 1, 2})), "noise.cbm", "8",
                   {0x63, 0, 0, 0, 0, 2, 0, 0, 0, 63, 0, 0, 63, 1}},
    ConversionCase{"EmptyPicture", {"empty.bmp"}, make_bmp(standard_bmp(3, 0, {})), "empty.cbm", "0",
                   {0x63, 3, 0, 0, 0, 0, 0, 0}},
    ConversionCase{"All256EntriesOfRepeatedColours", {"ramp.bmp"}, grey_ramp_bmp(), "ramp.cbm", "128",
                   grey_ramp_cbm()}),
    [](const auto& info) { return info.param.name; });

TEST_F(Bmp2Cbm, NoArgumentEndsWithStatusOneAndTouchesNothing)
{
    expect_silent_exit(convert({}), 1);
    EXPECT_TRUE(entries_of(scratch.path).empty());
}

TEST_F(Bmp2Cbm, ReplacesAnEarlierOutputWithTheUsualPermissions)
{
    write_bytes(scratch.path / "ART.BMP", two_colour_bmp());
    write_bytes(scratch.path / "ART.cbm", Bytes(100, 0xEE));
    ASSERT_EQ(convert({"ART.BMP"}).exit_status, 0);
    EXPECT_EQ(read_bytes(scratch.path / "ART.cbm"), two_colour_cbm);

    fs::remove(scratch.path / "ART.cbm");
    const mode_t umask_now = umask(022);
    umask(umask_now);
    ASSERT_EQ(convert({"ART.BMP"}).exit_status, 0);
    struct stat info {};
    ASSERT_EQ(stat((scratch.path / "ART.cbm").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~umask_now);
}

struct NamingCase {
    const char* input;
    const char* output;
};

void PrintTo(const NamingCase& c, std::ostream* out) { *out << c.input; }

class Naming : public Bmp2Cbm, public testing::WithParamInterface<NamingCase> {};

TEST_P(Naming, WritesTheOutputBesideTheInput)
{
    const fs::path input = scratch.path / GetParam().input;
    fs::create_directories(input.parent_path());
    write_bytes(input, two_colour_bmp());
    ASSERT_EQ(convert({GetParam().input}).exit_status, 0);
    EXPECT_EQ(read_bytes(scratch.path / GetParam().output), two_colour_cbm);
}

INSTANTIATE_TEST_SUITE_P(Paths, Naming, testing::Values(
    NamingCase{"./ART.BMP", "ART.cbm"},
    NamingCase{"pics.ab/art.bmp", "pics.ab/art.cbm"},
    NamingCase{"art.b", "art.cbm"},
    NamingCase{"ART.BMPX", "ART.cbm"},
    NamingCase{"img.001.bmp", "img.001.cbm"},
    NamingCase{"holiday.jpeg.bmp", "holiday.jpeg.cbm"},
    NamingCase{"x.", "x.cbm"},
    NamingCase{"noextension", "noextension.cbm"},
    NamingCase{"sub/.hidden", "sub/.hidden.cbm"},
    NamingCase{"sub/.hidden.bmp", "sub/.hidden.cbm"}));

// The 2 + i x 1 picture of entry 7 (red), and its CBM file: one run.
Bytes red_line_bmp(std::uint8_t i)
{
    BmpPlan plan = standard_bmp(2 + i, 1, Bytes(2 + i, 7));
    plan.colours[7] = {252, 0, 0};
    return make_bmp(plan);
}

Bytes red_line_cbm(std::uint8_t i)
{
    const std::uint8_t width = static_cast<std::uint8_t>(2 + i);
    return {0x63, width, 0, 1, 0, 1, 2, 0, 0x3F, 0, 0, 0, width};
}

// Inputs that differ only behind their first dot, all started at the same
// moment in one directory: each gets an output of its own, none replaces
// another's.
TEST_F(Bmp2Cbm, InputsThatDifferBehindTheirFirstDotGetOutputsOfTheirOwn)
{
    static constexpr std::uint8_t count = 16;
    std::vector<std::string> stems;
    std::vector<std::string> expected_entries;
    for (std::uint8_t i = 0; i < count; ++i) {
        const std::string number = std::to_string(1001 + i).substr(1);
        stems.push_back("img." + number);
        write_bytes(scratch.path / (stems.back() + ".bmp"), red_line_bmp(i));
        expected_entries.push_back(stems.back() + ".bmp");
        expected_entries.push_back(stems.back() + ".cbm");
    }
    std::sort(expected_entries.begin(), expected_entries.end());

    std::vector<std::string> inputs;
    for (const std::string& stem : stems) {
        inputs.push_back(stem + ".bmp");
    }
    std::vector<ProcessResult> results;
    ASSERT_NO_FATAL_FAILURE(convert_at_once(scratch.path.string(), inputs, results));

    for (std::uint8_t i = 0; i < count; ++i) {
        const ProcessResult& result = results[i];
        EXPECT_EQ(result.exit_status, 0) << stems[i];
        EXPECT_EQ(result.standard_output, "2") << stems[i];
    }
    for (std::uint8_t i = 0; i < count; ++i) {
        EXPECT_EQ(read_bytes(scratch.path / (stems[i] + ".cbm")), red_line_cbm(i)) << stems[i];
    }
    EXPECT_EQ(entries_of(scratch.path), expected_entries);
}

// Each failure ends silently with its own status, creates no file and
// leaves an earlier output as it was.
struct FailureCase {
    const char* name;
    Bytes input;
    int exit_status;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class Failure : public Bmp2Cbm, public testing::WithParamInterface<FailureCase> {};

TEST_P(Failure, EndsWithItsStatusAndWritesNothing)
{
    write_bytes(scratch.path / "in.bmp", GetParam().input);
    const Bytes earlier{'o', 'l', 'd'};
    write_bytes(scratch.path / "in.cbm", earlier);
    expect_silent_exit(convert({"in.bmp"}), GetParam().exit_status);
    EXPECT_EQ(read_bytes(scratch.path / "in.cbm"), earlier);
    EXPECT_EQ(entries_of(scratch.path), (std::vector<std::string>{"in.bmp", "in.cbm"}));
}

Bytes cut(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

Bytes with_bits(std::uint16_t bits)
{
    BmpPlan plan = standard_bmp(2, 2, {});
    plan.bits_per_pixel = bits;
    plan.colours.clear();
    plan.pixel_data = Bytes(16, 0);
    return make_bmp(plan);
}

// A width of -3 under a 16-byte header.
Bytes negative_width()
{
    BmpPlan plan = standard_bmp(-3, 2, {});
    plan.info_header_size = 16;
    plan.pixel_data = Bytes(8, 0);
    return make_bmp(plan);
}

// 24 bits, 256 distinct colours even when reduced to 6 bits.
Bytes true_colour_of_256_colours()
{
    std::vector<std::uint32_t> pixels(256);
    for (std::uint32_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = (i & 63) << 2 | (i >> 6) << 10;  // blue and green
    }
    BmpPlan plan = standard_bmp(16, 16, {});
    plan.bits_per_pixel = 24;
    plan.colours.clear();
    plan.pixel_data = direct_rows(16, 16, 24, pixels);
    return make_bmp(plan);
}

Bytes index_beyond_short_table()
{
    BmpPlan plan = standard_bmp(2, 1, {1, 9});
    plan.colours.resize(4);
    plan.colour_count = 4;
    return make_bmp(plan);
}

INSTANTIATE_TEST_SUITE_P(Statuses, Failure, testing::Values(
    FailureCase{"NotBmp", {'P', '6', '\n', '1', ' ', '1', '\n'}, 3},
    FailureCase{"TruncatedInHeader", cut(two_colour_bmp(), 30), 5},
    FailureCase{"TruncatedInColourTable", cut(two_colour_bmp(), 600), 5},
    FailureCase{"TruncatedInRows", cut(make_bmp(standard_bmp(4, 2, Bytes(8, 1))), 1078 + 5), 5},
    FailureCase{"SixtyFourBits", with_bits(64), 6},
    FailureCase{"TooWide", make_bmp(standard_bmp(70000, 1, {})), 7},
    FailureCase{"TooManyPixels", make_bmp(standard_bmp(256, 256, {})), 7},
    FailureCase{"IndexBeyondColourTable", index_beyond_short_table(), 8},
    FailureCase{"NegativeWidth", negative_width(), 8},
    FailureCase{"All256ColoursUsed", all_256_distinct_colours_bmp(), 9},
    FailureCase{"TrueColourOf256Colours", true_colour_of_256_colours(), 9}),
    [](const auto& info) { return info.param.name; });

TEST_F(Bmp2Cbm, MissingInputOrADirectoryCannotBeOpened)
{
    expect_silent_exit(convert({"missing.bmp"}), 2);
    fs::create_directory(scratch.path / "dir.bmp");
    expect_silent_exit(convert({"dir.bmp"}), 2);
    EXPECT_EQ(entries_of(scratch.path), (std::vector<std::string>{"dir.bmp"}));
}

// An input whose output name is itself is refused before anything of it is
// read: whatever it holds, a picture, a CBM file or nothing that loads, the
// status is 10 and the file stays as it was.
struct SelfNamedInput {
    const char* name;
    Bytes bytes;
};

void PrintTo(const SelfNamedInput& c, std::ostream* out) { *out << c.name; }

class SelfNamed : public Bmp2Cbm, public testing::WithParamInterface<SelfNamedInput> {};

TEST_P(SelfNamed, IsRefusedBeforeItIsRead)
{
    write_bytes(scratch.path / "y.cbm", GetParam().bytes);
    expect_silent_exit(convert({"y.cbm"}), 10);
    EXPECT_EQ(read_bytes(scratch.path / "y.cbm"), GetParam().bytes);
    EXPECT_EQ(entries_of(scratch.path), std::vector<std::string>{"y.cbm"});
}

INSTANTIATE_TEST_SUITE_P(Contents, SelfNamed, testing::Values(
    SelfNamedInput{"Picture", two_colour_bmp()},
    SelfNamedInput{"ValidCbm", valid_cbm()},
    SelfNamedInput{"Empty", {}},
    SelfNamedInput{"UnknownKind", {'P', '6', '\n'}}),
    [](const auto& info) { return info.param.name; });

TEST_F(Bmp2Cbm, RefusesAnOutputThatIsTheInputUnderAnotherName)
{
    // As on a file system that ignores case.
    const Bytes input = two_colour_bmp();
    write_bytes(scratch.path / "art.bmp", input);
    fs::create_symlink("art.bmp", scratch.path / "art.cbm");
    expect_silent_exit(convert({"art.bmp"}), 10);
    EXPECT_EQ(read_bytes(scratch.path / "art.bmp"), input);
    EXPECT_EQ(entries_of(scratch.path), (std::vector<std::string>{"art.bmp", "art.cbm"}));
}

TEST_F(Bmp2Cbm, AnOutputNameTakenByADirectoryIsAWriteFailure)
{
    write_bytes(scratch.path / "ART.BMP", two_colour_bmp());
    fs::create_directory(scratch.path / "ART.cbm");
    expect_silent_exit(convert({"ART.BMP"}), 11);
    EXPECT_TRUE(fs::is_directory(scratch.path / "ART.cbm"));
    EXPECT_TRUE(fs::is_empty(scratch.path / "ART.cbm"));
    EXPECT_EQ(entries_of(scratch.path), (std::vector<std::string>{"ART.BMP", "ART.cbm"}));
}

TEST_F(Bmp2Cbm, ConvertsTheBundledSample)
{
    fs::copy_file(fs::path(EXAMPLES_DIR) / "sample.bmp", scratch.path / "sample.bmp");
    const ProcessResult result = convert({"sample.bmp"});
    ASSERT_EQ(result.exit_status, 0);
    const Bytes cbm = read_bytes(scratch.path / "sample.cbm");
    ASSERT_GE(cbm.size(), 8u);
    // Seven colours, runs stored: the header gives the size and the length printed.
    EXPECT_EQ(cbm[1] | cbm[2] << 8, 48);
    EXPECT_EQ(cbm[3] | cbm[4] << 8, 32);
    EXPECT_EQ(cbm[5], 7);
    const std::size_t data_length = cbm[6] | cbm[7] << 8;
    EXPECT_EQ(result.standard_output, std::to_string(data_length));
    EXPECT_EQ(cbm.size(), 8 + 3 * 7 + data_length);
}

}  // namespace
