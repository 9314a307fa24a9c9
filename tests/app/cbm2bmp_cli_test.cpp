// End-to-end tests: the built cbm2bmp run in a scratch directory.
#include <gtest/gtest.h>

#include <algorithm>

#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/loader/loader.h"
#include "bmp2cbm/png/png_decode.h"
#include "support/bytes.h"
#include "support/cbm_cases.h"
#include "support/print_reason.h"
#include "support/process.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class Cbm2Bmp : public testing::Test {
protected:
    ProcessResult view(const std::vector<std::string>& arguments, ProcessOptions options = {})
    {
        return run_in(scratch.path, CBM2BMP_PATH, arguments, options);
    }

    ScratchDir scratch;
};

Bytes repeated(std::size_t count, Bytes part)
{
    Bytes all;
    for (std::size_t i = 0; i < count; ++i) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// valid_cbm() as a BMP file: 5 x 3, three entries, so 4 bits a pixel, rows
// padded to 4 bytes.
const Bytes valid_bmp = joined({
    {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 66, 0, 0, 0,
     40, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 1, 0, 4, 0,
     0, 0, 0, 0, 12, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 255, 0, 0, 255, 0, 0, 121, 81, 40, 0},  // (63, 0, 0), (0, 63, 0), (10, 20, 30) widened
    {0x12, 0x22, 0x00, 0},                         // the bottom row first: 1, 2, 2, 2, 0
    {0x11, 0x11, 0x10, 0},                         // 1, 1, 1, 1, 1
    {0x00, 0x00, 0x10, 0}});                       // 0, 0, 0, 0, 1

TEST_F(Cbm2Bmp, WritesThePictureSilently)
{
    write_bytes(scratch.path / "in.cbm", valid_cbm());
    write_bytes(scratch.path / "out.bmp", Bytes(200, 0xEE));  // an earlier output is replaced
    expect_silent_exit(view({"in.cbm", "out.bmp", "ignored third argument"}), 0);
    EXPECT_EQ(read_bytes(scratch.path / "out.bmp"), valid_bmp);
    EXPECT_EQ(entries_of(scratch.path), (Names{"in.cbm", "out.bmp"}));
}

TEST_F(Cbm2Bmp, WritesASwatchOfAPaletteOnlyFile)
{
    write_bytes(scratch.path / "pal.cbm", {0x63, 0, 0, 0, 0, 3, 0, 0, 1, 2, 3, 63, 62, 61, 32, 16, 8});
    expect_silent_exit(view({"pal.cbm", "swatch.bmp"}), 0);
    // 24 x 8 at 4 bits a pixel: one 8 x 8 square for each entry.
    const Bytes swatch = joined({
        {'B', 'M', 162, 0, 0, 0, 0, 0, 0, 0, 66, 0, 0, 0,
         40, 0, 0, 0, 24, 0, 0, 0, 8, 0, 0, 0, 1, 0, 4, 0,
         0, 0, 0, 0, 96, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0},
        {12, 8, 4, 0, 247, 251, 255, 0, 32, 65, 130, 0},
        repeated(8, joined({Bytes(4, 0x00), Bytes(4, 0x11), Bytes(4, 0x22)}))});
    EXPECT_EQ(read_bytes(scratch.path / "swatch.bmp"), swatch);
}

// The output's kind comes from its name: one ending in .bmp in any case
// gets the BMP, one ending in .png in any case a palette PNG of the same
// picture; any other name is refused with status 17 before anything is
// read, and an earlier file of that name stays as it was.
enum class Kind { bmp, png, refused };

struct OutputName {
    const char* name;
    Kind kind;
};

void PrintTo(const OutputName& c, std::ostream* out) { *out << c.name; }

class OutputKind : public Cbm2Bmp, public testing::WithParamInterface<OutputName> {};

TEST_P(OutputKind, ComesFromTheName)
{
    write_bytes(scratch.path / "in.cbm", valid_cbm());
    const std::string name = GetParam().name;
    if (GetParam().kind == Kind::refused) {
        const Bytes earlier{'o', 'l', 'd'};
        write_bytes(scratch.path / name, earlier);
        expect_silent_exit(view({"in.cbm", name}), 17);
        EXPECT_EQ(read_bytes(scratch.path / name), earlier);
        fs::remove(scratch.path / "in.cbm");
        expect_silent_exit(view({"in.cbm", name}), 17, "before the input is read");
        return;
    }
    expect_silent_exit(view({"in.cbm", name}), 0);
    Names expected{"in.cbm", name};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries_of(scratch.path), expected);
    const Bytes written = read_bytes(scratch.path / name);
    if (GetParam().kind == Kind::bmp) {
        EXPECT_EQ(written, valid_bmp);
        return;
    }
    IndexedImage from_png;
    IndexedImage from_bmp;
    ASSERT_EQ(decode_png(written, from_png), Reason::ok);
    ASSERT_EQ(decode_bmp(valid_bmp, from_bmp), Reason::ok);
    EXPECT_EQ(from_png.width, from_bmp.width);
    EXPECT_EQ(from_png.height, from_bmp.height);
    EXPECT_EQ(from_png.pixels, from_bmp.pixels);
    EXPECT_EQ(from_png.palette, from_bmp.palette);
}

INSTANTIATE_TEST_SUITE_P(Names, OutputKind, testing::Values(
    OutputName{"out.bmp", Kind::bmp},
    OutputName{"OUT.BMP", Kind::bmp},
    OutputName{"out.bMp", Kind::bmp},
    OutputName{"sub.png.bmp", Kind::bmp},
    OutputName{".bmp", Kind::bmp},
    OutputName{"out.png", Kind::png},
    OutputName{"OUT.PNG", Kind::png},
    OutputName{"out.Png", Kind::png},
    OutputName{"view.bmp.png", Kind::png},
    OutputName{"out.gif", Kind::refused},
    OutputName{"outpng", Kind::refused},
    OutputName{"out.pngx", Kind::refused},
    OutputName{"out.bmp.", Kind::refused},
    OutputName{"out.bm", Kind::refused},
    OutputName{"noextension", Kind::refused},
    OutputName{"--", Kind::refused},
    OutputName{"-.cbm", Kind::refused}));

// "-" as the input reads the CBM file from standard input, as the output
// writes the BMP to standard output, and nothing else goes there.
TEST_F(Cbm2Bmp, ADashReadsStandardInputAndWritesStandardOutput)
{
    write_bytes(scratch.path / "in.cbm", valid_cbm());
    const ProcessResult to_stdout = view({"in.cbm", "-"});
    EXPECT_EQ(to_stdout.exit_status, 0);
    EXPECT_EQ(to_stdout.standard_output, std::string(valid_bmp.begin(), valid_bmp.end()));
    EXPECT_EQ(to_stdout.standard_error, "");
    EXPECT_EQ(entries_of(scratch.path), (Names{"in.cbm"}));

    ProcessOptions piped;
    piped.standard_input = valid_cbm();
    expect_silent_exit(view({"-", "out.bmp"}, piped), 0);
    EXPECT_EQ(read_bytes(scratch.path / "out.bmp"), valid_bmp);
    expect_silent_exit(view({"-", "out.png"}, piped), 0);
    IndexedImage from_png;
    IndexedImage from_bmp;
    ASSERT_EQ(decode_png(read_bytes(scratch.path / "out.png"), from_png), Reason::ok);
    ASSERT_EQ(decode_bmp(valid_bmp, from_bmp), Reason::ok);
    EXPECT_EQ(from_png.pixels, from_bmp.pixels);
    EXPECT_EQ(from_png.palette, from_bmp.palette);

    const ProcessResult both = view({"-", "-"}, piped);
    EXPECT_EQ(both.exit_status, 0);
    EXPECT_EQ(both.standard_output, std::string(valid_bmp.begin(), valid_bmp.end()));
    EXPECT_EQ(entries_of(scratch.path), (Names{"in.cbm", "out.bmp", "out.png"}));
}

// The largest CBM file arrives whole through a pipe, and a damaged one on
// standard input ends with its status, as from a file.
TEST_F(Cbm2Bmp, StandardInputIsCheckedAsAFileIs)
{
    ProcessOptions piped;
    piped.standard_input = largest_valid_cbm();
    expect_silent_exit(view({"-", "out.bmp"}, piped), 0);
    write_bytes(scratch.path / "largest.cbm", largest_valid_cbm());
    expect_silent_exit(view({"largest.cbm", "file.bmp"}), 0);
    EXPECT_EQ(read_bytes(scratch.path / "out.bmp"), read_bytes(scratch.path / "file.bmp"));
    for (const DamagedCbm& damaged : damaged_cbms()) {
        piped.standard_input = damaged.bytes;
        expect_silent_exit(view({"-", "damaged.bmp"}, piped), damaged.exit_status, damaged.name);
    }
    EXPECT_FALSE(fs::exists(scratch.path / "damaged.bmp"));
}

// A standard output that cannot take the picture is status 14.
TEST_F(Cbm2Bmp, AStandardOutputThatCannotTakeThePictureIsStatus14)
{
    write_bytes(scratch.path / "in.cbm", valid_cbm());
    for (const StandardOutput output : {StandardOutput::closed, StandardOutput::full_device,
                                        StandardOutput::unread_pipe}) {
        ProcessOptions options;
        options.standard_output = output;
        expect_silent_exit(view({"in.cbm", "-"}, options), 14, "standard output " + std::to_string(int(output)));
    }
    EXPECT_EQ(entries_of(scratch.path), (Names{"in.cbm"}));
}

// A standard stream redirected from or to the other argument's file would
// overwrite the input: refused with status 13, the file left as it was.
TEST_F(Cbm2Bmp, AStandardStreamOnTheOtherArgumentsFileIsStatus13)
{
    const Bytes input = valid_cbm();
    write_bytes(scratch.path / "in.cbm", input);
    ProcessOptions appending;
    appending.standard_output = StandardOutput::file;
    appending.standard_output_path = "in.cbm";
    expect_silent_exit(view({"in.cbm", "-"}, appending), 13);
    ProcessOptions reading;
    reading.standard_input_path = "in.cbm";
    expect_silent_exit(view({"-", "in.cbm"}, reading), 13);
    fs::create_symlink("in.cbm", scratch.path / "link.bmp");
    expect_silent_exit(view({"-", "link.bmp"}, reading), 13);
    // Both streams on one file: `cbm2bmp - - < in.cbm >> in.cbm`.
    ProcessOptions both = reading;
    both.standard_output = StandardOutput::file;
    both.standard_output_path = "in.cbm";
    expect_silent_exit(view({"-", "-"}, both), 13);
    EXPECT_EQ(read_bytes(scratch.path / "in.cbm"), input);
    // Another file on standard input is read as usual.
    write_bytes(scratch.path / "other.cbm", input);
    reading.standard_input_path = "other.cbm";
    expect_silent_exit(view({"-", "out.bmp"}, reading), 0);
    EXPECT_EQ(read_bytes(scratch.path / "out.bmp"), valid_bmp);
}

// A PNG holds no picture without pixels: an empty picture, whichever side
// is 0, ends with status 16 for a PNG output and leaves an earlier one as
// it was, while a BMP output takes it.
TEST_F(Cbm2Bmp, AnEmptyPictureCannotBeAPngAndIsStatusSixteen)
{
    const Bytes earlier{'o', 'l', 'd'};
    for (const Bytes& empty : {Bytes{0x63, 7, 0, 0, 0, 0, 0, 0}, Bytes{0x63, 0, 0, 9, 0, 0, 0, 0},
                               Bytes{0x63, 0, 0, 0, 0, 0, 0, 0}}) {
        const std::string size = std::to_string(empty[1]) + " x " + std::to_string(empty[3]);
        write_bytes(scratch.path / "empty.cbm", empty);
        expect_silent_exit(view({"empty.cbm", "out.png"}), 16, size);
        EXPECT_EQ(entries_of(scratch.path), (Names{"empty.cbm"})) << size;
        write_bytes(scratch.path / "out.png", earlier);
        expect_silent_exit(view({"empty.cbm", "out.png"}), 16, size);
        EXPECT_EQ(read_bytes(scratch.path / "out.png"), earlier) << size;
        expect_silent_exit(view({"empty.cbm", "out.bmp"}), 0, size);
        EXPECT_EQ(entries_of(scratch.path), (Names{"empty.cbm", "out.bmp", "out.png"})) << size;
        fs::remove(scratch.path / "out.png");
        fs::remove(scratch.path / "out.bmp");
    }
}

TEST_F(Cbm2Bmp, MissingArgumentsEndWithStatusOneAndTouchNothing)
{
    write_bytes(scratch.path / "in.cbm", valid_cbm());
    expect_silent_exit(view({}), 1);
    expect_silent_exit(view({"in.cbm"}), 1);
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
    expect_silent_exit(view({"in.cbm", "out.bmp"}), GetParam().exit_status);
    EXPECT_EQ(read_bytes(scratch.path / "out.bmp"), earlier);
    EXPECT_EQ(entries_of(scratch.path), (Names{"in.cbm", "out.bmp"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedInput, testing::ValuesIn(damaged_cbms()),
                         [](const auto& info) { return info.param.name; });

TEST_F(Cbm2Bmp, AnInputThatCannotBeReadIsStatusTwo)
{
    expect_silent_exit(view({"missing.cbm", "out.bmp"}), 2);
    fs::create_directory(scratch.path / "dir.cbm");
    expect_silent_exit(view({"dir.cbm", "out.bmp"}), 2);
    EXPECT_EQ(entries_of(scratch.path), (Names{"dir.cbm"}));
}

TEST_F(Cbm2Bmp, AnEndlessInputIsReadOnlyAsFarAsNeeded)
{
    expect_silent_exit(view({"/dev/zero", "out.bmp"}), 4);
    EXPECT_TRUE(entries_of(scratch.path).empty());
}

TEST_F(Cbm2Bmp, RefusesAnOutputThatNamesTheInput)
{
    const Bytes input = valid_cbm();
    write_bytes(scratch.path / "in.cbm", input);
    fs::create_directory(scratch.path / "sub");
    fs::create_symlink("in.cbm", scratch.path / "link.bmp");
    fs::create_hard_link(scratch.path / "in.cbm", scratch.path / "hard.bmp");
    for (const char* output : {"in.cbm", "./sub/../in.cbm", "link.bmp", "hard.bmp"}) {
        expect_silent_exit(view({"in.cbm", output}), 13);
    }
    EXPECT_EQ(read_bytes(scratch.path / "in.cbm"), input);
    EXPECT_EQ(entries_of(scratch.path), (Names{"hard.bmp", "in.cbm", "link.bmp", "sub"}));
}

// An output of either kind that cannot be written ends with status 14,
// leaves no file behind, no temporary one either, and an earlier output as
// it was.
class OutputFailure : public Cbm2Bmp, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { write_bytes(scratch.path / "in.cbm", valid_cbm()); }

    std::string output(const std::string& stem) const { return stem + GetParam(); }
};

TEST_P(OutputFailure, AnOutputInAMissingDirectoryIsStatus14)
{
    expect_silent_exit(view({"in.cbm", "missing/" + output("out")}), 14);
    EXPECT_EQ(entries_of(scratch.path), (Names{"in.cbm"}));
}

TEST_P(OutputFailure, ADirectoryInTheOutputsPlaceIsStatus14)
{
    fs::create_directory(scratch.path / output("taken"));
    expect_silent_exit(view({"in.cbm", output("taken")}), 14);
    EXPECT_TRUE(fs::is_directory(scratch.path / output("taken")));
    EXPECT_TRUE(fs::is_empty(scratch.path / output("taken")));
    EXPECT_EQ(entries_of(scratch.path), (Names{"in.cbm", output("taken")}));
}

// The file-size limit stops the write at that many bytes, as a full disk
// would: every limit below the output's size is status 14, whether SIGXFSZ
// is ignored or left fatal (the program ignores it itself); at exactly the
// output's size the write succeeds, which shows that the limit is what
// fails the others.
TEST_P(OutputFailure, AFileSizeLimitBelowTheOutputsSizeIsStatus14)
{
    expect_silent_exit(view({"in.cbm", output("whole")}), 0);
    const Bytes whole = read_bytes(scratch.path / output("whole"));
    ASSERT_GT(whole.size(), 8u);
    const long size = static_cast<long>(whole.size());
    const Bytes earlier{'o', 'l', 'd'};
    write_bytes(scratch.path / output("out"), earlier);
    Names expected{"in.cbm", output("out"), output("whole")};
    std::sort(expected.begin(), expected.end());

    struct Limit {
        long bytes;
        bool signal_fatal;
    };
    for (const Limit limit : {Limit{0, false}, Limit{1, false}, Limit{1, true}, Limit{8, false},
                              Limit{size / 2, false}, Limit{size - 1, false}, Limit{size - 1, true}}) {
        ProcessOptions options;
        options.file_size_limit = limit.bytes;
        options.ignore_file_size_signal = !limit.signal_fatal;
        const std::string what =
            "limit " + std::to_string(limit.bytes) + (limit.signal_fatal ? ", SIGXFSZ fatal" : "");
        expect_silent_exit(view({"in.cbm", output("out")}, options), 14, what);
        EXPECT_EQ(read_bytes(scratch.path / output("out")), earlier) << what;
        EXPECT_EQ(entries_of(scratch.path), expected) << what;
    }
    ProcessOptions exact;
    exact.file_size_limit = size;
    expect_silent_exit(view({"in.cbm", output("out")}, exact), 0, "limit of the output's size");
    EXPECT_EQ(read_bytes(scratch.path / output("out")), whole);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OutputFailure, testing::Values(".bmp", ".png"),
                         [](const auto& info) { return std::string(info.param + 1); });

}  // namespace
