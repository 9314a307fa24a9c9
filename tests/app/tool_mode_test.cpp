// End-to-end tests of bmp2cbm's tool mode (options, many pictures, a line
// on standard error for every failure) and of cbm2bmp's options.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "bmp2cbm/base/reason.h"
#include "support/bmp_builder.h"
#include "support/bytes.h"
#include "support/process.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

namespace fs = std::filesystem;

// The 4 x 1 picture 7, 7, 7, 200: two runs, stored.
Bytes two_runs_bmp() { return make_bmp(standard_bmp(4, 1, {7, 7, 7, 200})); }
// 1, 2, 1, 2: runs of 8 bytes for 4 pixels, not stored.
Bytes palette_only_bmp() { return make_bmp(standard_bmp(4, 1, {1, 2, 1, 2})); }

// What `bmp2cbm PICTURE` writes for the picture: the reference every tool
// mode output is compared with.
Bytes converted_alone(const Bytes& picture)
{
    // A directory of its own keeps alone.bmp and alone.cbm out of the listings and outputs of the
    // calling test.
    ScratchDir scratch;
    write_bytes(scratch.path / "alone.bmp", picture);
    const ProcessResult result = run_in(scratch.path, BMP2CBM_PATH, {"alone.bmp"});
    // ASSERT_EQ cannot be used here, as it returns without a value and this function has to return
    // bytes.
    EXPECT_EQ(result.exit_status, 0);
    return read_bytes(scratch.path / "alone.cbm");
}

// Splits at each line end and leaves the line end out: "a\nb\n" gives "a" and "b", with start
// ending at 4, the size of the text. Empty text gives no lines and passes the check. Text after
// the last line end is not returned but fails the calling test.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(start, text.size()) << "the last line has no line end: " << text;
    return lines;
}

// The reason alone fixes the rest of the line: it selects the exit status, whose text comes first,
// and then adds its own text. Tests thus compare whole lines without repeating the wording.
std::string failure_line(const std::string& name, Reason reason)
{
    return "bmp2cbm: " + name + ": " + converter_exit_text(converter_exit_for(reason)) + ": " + reason_text(reason);
}

// text with every from in it replaced by to.
std::string replaced(const std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes behind each match in the original text, so a replacement that contains
    // from is not replaced again. from must not be empty, or start would never move forward.
    std::string result;
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        result.append(text, start, at - start).append(to);
        start = at + from.size();
    }
    return result.append(text, start, std::string::npos);
}

// Each test gets a fresh directory with two good pictures, one of four bytes that ends inside its
// headers, and an empty directory out. Tests check that outputs are absent as well as present, so
// nothing may be left over from another test.
class ToolMode : public ::testing::Test {
protected:
    void SetUp() override
    {
        write_bytes(scratch.path / "a.bmp", two_runs_bmp());
        write_bytes(scratch.path / "b.bmp", make_bmp(standard_bmp(3, 1, {5, 5, 5})));
        write_bytes(scratch.path / "bad.bmp", Bytes{'B', 'M', 1, 2});
        fs::create_directory(scratch.path / "out");
    }

    // Runs the converter inside the scratch directory, which is why the tests pass relative names
    // and expect those same names in the messages.
    ProcessResult run(const std::vector<std::string>& arguments, ProcessOptions options = {})
    {
        return run_in(scratch.path, BMP2CBM_PATH, arguments, std::move(options));
    }

    ScratchDir scratch;
};

// The bad picture stands between the good ones, so out/b.cbm shows that the run goes on after a
// failure, while the exit status still reports it. The last check shows that -d leaves no output
// beside the picture.
TEST_F(ToolMode, ConvertsEveryPictureIntoTheOutputDirectoryAndSaysEachFailure)
{
    const ProcessResult result = run({"-d", "out", "--", "a.bmp", "bad.bmp", "b.bmp"});
    EXPECT_EQ(result.exit_status, CONVERTER_EXIT_TRUNCATED);
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(lines_of(result.standard_error),
              std::vector<std::string>{failure_line("bad.bmp", Reason::bmp_truncated_headers)});
    EXPECT_EQ(read_bytes(scratch.path / "out/a.cbm"), converted_alone(two_runs_bmp()));
    EXPECT_TRUE(fs::exists(scratch.path / "out/b.cbm"));
    EXPECT_FALSE(fs::exists(scratch.path / "out/bad.cbm"));
    EXPECT_FALSE(fs::exists(scratch.path / "a.cbm"));
}

// The same 40 pictures are converted with one job and with eight. Comparing the whole text of both
// streams also fixes the order of the lines, which must not depend on which job ends first.
TEST_F(ToolMode, ManyJobsGiveTheSameFilesAndLinesAsOne)
{
    std::vector<std::string> pictures;
    for (int i = 0; i < 40; ++i) {
        std::string name = "p";
        name += std::to_string(i);
        name += ".bmp";
        // The pictures 3, 10, 17, 24, 31 and 38 are cut short. The others start with a pixel of
        // value i, so no two are alike and an output written under the wrong name would show.
        const Bytes bytes = i % 7 == 3 ? Bytes{'B', 'M'} : make_bmp(standard_bmp(5, 2, {static_cast<std::uint8_t>(i), 1, 1, 2, 2, 3, 3, 3, 9, 9}));
        write_bytes(scratch.path / name, bytes);
        pictures.push_back(name);
    }
    const auto run_with = [&](const std::string& jobs, const std::string& dir) {
        fs::create_directory(scratch.path / dir);
        std::vector<std::string> arguments{"-v", "-j", jobs, "-d", dir, "--"};
        arguments.insert(arguments.end(), pictures.begin(), pictures.end());
        return run(arguments);
    };
    const ProcessResult one = run_with("1", "one");
    const ProcessResult eight = run_with("8", "eight");
    EXPECT_EQ(one.exit_status, CONVERTER_EXIT_TRUNCATED);
    EXPECT_EQ(eight.exit_status, one.exit_status);
    // The verbose lines name the output path, so the directory is the one difference allowed
    // between the two runs.
    EXPECT_EQ(eight.standard_output, replaced(one.standard_output, "one/", "eight/"));
    EXPECT_EQ(eight.standard_error, one.standard_error);
    // Of the 40 pictures 6 fail, which leaves 34 verbose lines, one for each converted picture.
    EXPECT_EQ(lines_of(one.standard_output).size(), 34U);
    for (const std::string& picture : pictures) {
        const fs::path cbm = fs::path(picture).replace_extension(".cbm");
        ASSERT_EQ(fs::exists(scratch.path / "one" / cbm), fs::exists(scratch.path / "eight" / cbm)) << picture;
        if (fs::exists(scratch.path / "one" / cbm)) {
            EXPECT_EQ(read_bytes(scratch.path / "one" / cbm), read_bytes(scratch.path / "eight" / cbm)) << picture;
        }
    }
}

TEST_F(ToolMode, VerboseLineNamesTheOutputAndWhatItHolds)
{
    const ProcessResult result = run({"-v", "-o", "x.cbm", "a.bmp"});
    EXPECT_EQ(result.exit_status, 0);
    // The pixels 7, 7, 7, 200 have two colours and form two runs of two bytes each, hence 4 bytes
    // of runs.
    EXPECT_EQ(result.standard_output, "a.bmp -> x.cbm: 4x1, 2 colours, 4 bytes of runs\n");
    EXPECT_EQ(read_bytes(scratch.path / "x.cbm"), converted_alone(two_runs_bmp()));
}

TEST_F(ToolMode, StandardInputToStandardOutput)
{
    ProcessOptions options;
    options.standard_input = two_runs_bmp();
    const ProcessResult result = run({"-o", "-", "-"}, options);
    EXPECT_EQ(result.exit_status, 0);
    // All of standard output is compared, so a message mixed into the picture's bytes would fail
    // the test.
    EXPECT_EQ(Bytes(result.standard_output.begin(), result.standard_output.end()), converted_alone(two_runs_bmp()));
}

// The pixels 1, 2, 1, 2 would need 8 bytes of runs for 4 pixels, so just the palette is written.
// By default that is a success with one warning line, -q silences the warning, and --need-pixels
// turns it into a failure that leaves no output.
TEST_F(ToolMode, PaletteOnlyWarnsOrFailsWithNeedPixels)
{
    write_bytes(scratch.path / "noise.bmp", palette_only_bmp());
    const ProcessResult warned = run({"-d", "out", "noise.bmp"});
    EXPECT_EQ(warned.exit_status, 0);
    ASSERT_EQ(lines_of(warned.standard_error).size(), 1U);
    EXPECT_NE(warned.standard_error.find("bmp2cbm: noise.bmp: warning: palette only"), std::string::npos);
    EXPECT_TRUE(fs::exists(scratch.path / "out/noise.cbm"));

    EXPECT_EQ(run({"-q", "-o", "q.cbm", "noise.bmp"}).standard_error, "");

    const ProcessResult refused = run({"--need-pixels", "-o", "n.cbm", "noise.bmp"});
    EXPECT_EQ(refused.exit_status, CONVERTER_EXIT_RUNS_NOT_STORED);
    EXPECT_NE(refused.standard_error.find("bmp2cbm: noise.bmp: runs not stored: "), std::string::npos);
    EXPECT_FALSE(fs::exists(scratch.path / "n.cbm"));
}

// The two names differ as text but lead to the same a.cbm. The second is refused, and the output
// of the first stays in place.
TEST_F(ToolMode, SecondPictureWritingTheSameOutputIsRefused)
{
    const ProcessResult result = run({"--", "a.bmp", "./a.bmp"});
    EXPECT_EQ(result.exit_status, CONVERTER_EXIT_OUTPUT_COLLISION);
    EXPECT_NE(result.standard_error.find("bmp2cbm: ./a.bmp: output written twice: "), std::string::npos);
    EXPECT_EQ(read_bytes(scratch.path / "a.cbm"), converted_alone(two_runs_bmp()));
}

// One faulty command line, with the message expected between the program's name and the hint to
// try --help.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string message;
};

// GoogleTest finds this function through the type's namespace and shows the case by its name in
// place of its raw bytes.
void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.name; }

// ToolMode already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class Usage : public ToolMode, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(Usage, SaysWhatIsWrongAndEndsWithItsStatus)
{
    const ProcessResult result = run(GetParam().arguments);
    EXPECT_EQ(result.exit_status, CONVERTER_EXIT_USAGE);
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(result.standard_error, "bmp2cbm: " + GetParam().message + "\nTry 'bmp2cbm --help'.\n");
    // The picture a.bmp is there and valid, so a missing a.cbm shows that the whole command line
    // is judged before a picture is converted. In MissingValue the faulty -o even comes after the
    // picture's name.
    EXPECT_FALSE(fs::exists(scratch.path / "a.cbm"));
}

INSTANTIATE_TEST_SUITE_P(Cases, Usage,
                         ::testing::Values(UsageCase{"Unknown", {"--frobnicate", "a.bmp"}, "unrecognized option '--frobnicate'"},
                                           UsageCase{"UnknownShort", {"-x", "a.bmp"}, "unrecognized option '-x'"},
                                           UsageCase{"MissingValue", {"-v", "a.bmp", "-o"}, "option '-o' requires an argument"},
                                           UsageCase{"BadColours", {"-c", "256", "a.bmp"}, "invalid value '256' for -c"},
                                           UsageCase{"OutputOfTwo", {"-o", "x.cbm", "a.bmp", "b.bmp"},
                                                     "--output names the output of one picture, but 2 are given"},
                                           UsageCase{"StandardInputWithoutOutput", {"-v", "-"},
                                                     "a picture read from standard input needs --output"}),
                         [](const auto& info) { return info.param.name; });

// A picture given along with -h is not converted: the run succeeds with no a.cbm written.
TEST_F(ToolMode, HelpAndVersionAnswerOnStandardOutput)
{
    const ProcessResult help = run({"--help"});
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_NE(help.standard_output.find("--output-dir=DIR"), std::string::npos);
    EXPECT_EQ(run({"-V"}).exit_status, 0);
    EXPECT_EQ(run({"-h", "a.bmp"}).exit_status, 0);
    EXPECT_FALSE(fs::exists(scratch.path / "a.cbm"));
}

TEST_F(ToolMode, FailureLinesEscapeControlBytesOfNames)
{
    // The name holds an escape byte and a line end. Printed raw, the line end would split the
    // message in two and lines_of would return two entries; the expected line shows them as the
    // visible text \033 and \n.
    const std::string name = "a\033[31m\nb.bmp";
    write_bytes(scratch.path / name, Bytes{'B', 'M'});
    const ProcessResult result = run({"--", name});
    EXPECT_EQ(lines_of(result.standard_error),
              std::vector<std::string>{failure_line("a\\033[31m\\nb.bmp", Reason::bmp_truncated_headers)});
}

// Without the "--", a name starting with -v would be read as options.
TEST_F(ToolMode, DashDashTakesPicturesThatLookLikeOptions)
{
    write_bytes(scratch.path / "-v.bmp", two_runs_bmp());
    EXPECT_EQ(run({"--", "-v.bmp"}).exit_status, 0);
    EXPECT_EQ(read_bytes(scratch.path / "-v.cbm"), converted_alone(two_runs_bmp()));
}

TEST_F(ToolMode, ViewerChecksFilesAndReportsUsageErrors)
{
    // Fatal on failure, since the check below needs out/a.cbm as its good file.
    ASSERT_EQ(run({"-d", "out", "a.bmp"}).exit_status, 0);
    // Five bytes that end inside the header, so the check has one file to accept and one to
    // refuse.
    write_bytes(scratch.path / "cut.cbm", Bytes{'c', 4, 0, 1, 0});
    const ProcessResult checked = run_in(scratch.path, CBM2BMP_PATH, {"--check", "out/a.cbm", "cut.cbm"});
    EXPECT_EQ(checked.exit_status, VIEWER_EXIT_TRUNCATED);
    // With --check the viewer reports good and bad files alike on standard output, in the order
    // given, and the exit status tells of the bad one.
    EXPECT_EQ(lines_of(checked.standard_output),
              (std::vector<std::string>{"out/a.cbm: 4x1, 2 colours, 4 bytes of runs",
                                        "cut.cbm: truncated: " + std::string(reason_text(Reason::cbm_truncated_header))}));
    const ProcessResult usage = run_in(scratch.path, CBM2BMP_PATH, {"--frobnicate"});
    EXPECT_EQ(usage.exit_status, VIEWER_EXIT_USAGE);
    EXPECT_EQ(usage.standard_error, "cbm2bmp: unrecognized option '--frobnicate'\nTry 'cbm2bmp --help'.\n");
    // Without --check the second name is the output, here a .png file.
    EXPECT_EQ(run_in(scratch.path, CBM2BMP_PATH, {"--", "out/a.cbm", "a.png"}).exit_status, 0);
    EXPECT_TRUE(fs::exists(scratch.path / "a.png"));
}

}  // namespace
