// End-to-end tests of bmp2cbm --check PICTURE...: one line for each picture
// on standard output, saying what its conversion would give, the status of
// the first that would not convert, and no file written.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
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

// The 4 x 1 picture 7, 7, 7, 200: two runs.
Bytes two_runs_bmp() { return make_bmp(standard_bmp(4, 1, {7, 7, 7, 200})); }

Bytes cut(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// What bmp2cbm --check says of a picture, behind "NAME: ". For a picture
// that converts, the length of its runs is the one the conversion prints,
// put where the text holds "L".
struct CheckCase {
    const char* name;
    std::optional<Bytes> input;  // none: no such file
    std::string line;
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

std::string refused(Reason reason)
{
    return std::string(converter_exit_text(converter_exit_for(reason))) + ": " + reason_text(reason);
}

const std::vector<CheckCase> check_cases{
    {"runs.bmp", two_runs_bmp(), "4x1, 2 colours, L bytes of runs"},
    // Runs of 8 bytes for 4 pixels are not stored.
    {"noise.bmp", make_bmp(standard_bmp(4, 1, {1, 2, 1, 2})), "4x1, 2 colours, L bytes of runs, palette only"},
    {"one.bmp", make_bmp(standard_bmp(3, 1, {5, 5, 5})), "3x1, 1 colour, L bytes of runs"},
    {"empty.bmp", make_bmp(standard_bmp(3, 0, {})), "3x0, 0 colours, L bytes of runs"},
    {"cut.bmp", cut(two_runs_bmp(), 1078 + 2), "truncated: the file ends inside the pixel data"},
    {"text.bmp", Bytes{'h', 'e', 'l', 'l', 'o'}, refused(Reason::unknown_kind)},
    {"missing.bmp", std::nullopt, refused(Reason::open_failed)},
    {"all256.bmp", all_256_distinct_colours_bmp(), refused(Reason::all_256_colours)},
    {"art.cbm", two_runs_bmp(), "would replace the input: the output name art.cbm names it"},
};

class Check : public testing::TestWithParam<CheckCase> {
protected:
    void SetUp() override
    {
        for (const ScratchDir* dir : {&checked, &converted}) {
            if (GetParam().input) {
                write_bytes(dir->path / GetParam().name, *GetParam().input);
            }
        }
    }

    ScratchDir checked;
    ScratchDir converted;
};

TEST_P(Check, SaysWhatTheConversionGivesAndWritesNothing)
{
    const CheckCase& c = GetParam();
    const ProcessResult conversion = run_in(converted.path, BMP2CBM_PATH, {c.name});
    std::string line = c.line;
    if (const std::size_t at = line.find("L bytes"); at != std::string::npos) {
        line.replace(at, 1, conversion.standard_output);
    }
    const std::vector<std::string> before = entries_of(checked.path);

    const ProcessResult check = run_in(checked.path, BMP2CBM_PATH, {"--check", c.name});
    EXPECT_EQ(check.standard_output, std::string(c.name) + ": " + line + "\n");
    EXPECT_EQ(check.exit_status, conversion.exit_status);
    EXPECT_EQ(check.standard_error, "");
    EXPECT_EQ(entries_of(checked.path), before);
}

INSTANTIATE_TEST_SUITE_P(Pictures, Check, testing::ValuesIn(check_cases),
                         [](const testing::TestParamInfo<CheckCase>& info) {
                             return fs::path(info.param.name).stem().string();
                         });

class CheckMany : public testing::Test {
protected:
    void write(const CheckCase& c) { write_bytes(scratch.path / c.name, *c.input); }

    ScratchDir scratch;
};

// One line for each name, in order; the status is the first failure's.
TEST_F(CheckMany, PrintsALineForEachAndEndsWithTheFirstFailure)
{
    for (const std::size_t i : {0, 4, 5, 1}) {
        write(check_cases[i]);
    }
    const ProcessResult check =
        run_in(scratch.path, BMP2CBM_PATH, {"--check", "runs.bmp", "cut.bmp", "text.bmp", "noise.bmp"});
    EXPECT_EQ(check.exit_status, CONVERTER_EXIT_TRUNCATED);
    EXPECT_EQ(check.standard_output, "runs.bmp: 4x1, 2 colours, 4 bytes of runs\n"
                                     "cut.bmp: truncated: the file ends inside the pixel data\n"
                                     "text.bmp: " + refused(Reason::unknown_kind) + "\n"
                                     "noise.bmp: 4x1, 2 colours, 8 bytes of runs, palette only\n");
    EXPECT_EQ(entries_of(scratch.path), (std::vector<std::string>{"cut.bmp", "noise.bmp", "runs.bmp", "text.bmp"}));

    const ProcessResult good = run_in(scratch.path, BMP2CBM_PATH, {"--check", "noise.bmp", "runs.bmp", "runs.bmp"});
    EXPECT_EQ(good.exit_status, 0);
    EXPECT_EQ(std::count(good.standard_output.begin(), good.standard_output.end(), '\n'), 3);
}

TEST_F(CheckMany, WithoutANameEndsWithStatusOne)
{
    const ProcessResult result = run_in(scratch.path, BMP2CBM_PATH, {"--check"});
    EXPECT_EQ(result.exit_status, CONVERTER_EXIT_NO_ARGUMENT);
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(result.standard_error, "bmp2cbm: no picture given\nTry 'bmp2cbm --help'.\n");
}

// Lines that cannot be printed: status 12 when every picture would
// convert, else the first failure's status still.
TEST_F(CheckMany, LinesThatCannotBePrintedEndWithStatus12UnlessAPictureFails)
{
    write(check_cases[0]);
    write(check_cases[4]);
    for (const StandardOutput output : {StandardOutput::unread_pipe, StandardOutput::full_device,
                                        StandardOutput::closed}) {
        ProcessOptions options;
        options.standard_output = output;
        EXPECT_EQ(run_in(scratch.path, BMP2CBM_PATH, {"--check", "runs.bmp"}, options).exit_status,
                  CONVERTER_EXIT_NOT_PRINTED);
        EXPECT_EQ(run_in(scratch.path, BMP2CBM_PATH, {"--check", "runs.bmp", "cut.bmp"}, options).exit_status,
                  CONVERTER_EXIT_TRUNCATED);
    }
    EXPECT_EQ(entries_of(scratch.path), (std::vector<std::string>{"cut.bmp", "runs.bmp"}));
}

// --check is the option only as the first argument: a file of that name is
// reached as ./--check, or checked behind the option.
TEST_F(CheckMany, AFileNamedCheckIsCheckedBehindDashDashAndConvertedAsDotSlashCheck)
{
    write_bytes(scratch.path / "--check", two_runs_bmp());
    const ProcessResult checked = run_in(scratch.path, BMP2CBM_PATH, {"--check", "--", "--check"});
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.standard_output, "--check: 4x1, 2 colours, 4 bytes of runs\n");
    const ProcessResult converted = run_in(scratch.path, BMP2CBM_PATH, {"./--check"});
    EXPECT_EQ(converted.exit_status, 0);
    EXPECT_EQ(converted.standard_output, "4");
    EXPECT_EQ(entries_of(scratch.path), (std::vector<std::string>{"--check", "--check.cbm"}));
}

// A name's control bytes are printed escaped, as `ls -b` prints them: the
// line cannot be forged, and one name gives one line.
TEST_F(CheckMany, EscapesTheControlBytesOfANameAsLsDashBDoes)
{
    const std::string name = "a\033[31mred\nrb.bmp: 1x1, 1 colour\x7f.bmp";
    write_bytes(scratch.path / name, two_runs_bmp());
    const ProcessResult checked = run_in(scratch.path, BMP2CBM_PATH, {"--check", name});
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.standard_output,
              "a\\033[31mred\\nrb.bmp: 1x1, 1 colour\\177.bmp: 4x1, 2 colours, 4 bytes of runs\n");
}

}  // namespace
