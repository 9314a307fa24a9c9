// End-to-end tests of --help and --version, which both programs answer only
// as the one argument; every other argument stays a file name.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "bmp2cbm/version.h"
#include "support/bmp_builder.h"
#include "support/bytes.h"
#include "support/cbm_cases.h"
#include "support/process.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

struct ProgramCase {
    const char* name;
    const char* path;
    const char* synopsis;   // the usage line behind "Usage: "
    int write_failed;       // the program's status for output it cannot write
    const char* version_line;  // the first line of --version, before the version
    const char* manual_page;   // its name, and the other program's manual page
    const char* other_page;
};

void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }

const ProgramCase bmp2cbm_program{"bmp2cbm", BMP2CBM_PATH, "bmp2cbm PICTURE", 12, "bmp2cbm ",
                                  "bmp2cbm.1", "cbm2bmp"};
const ProgramCase cbm2bmp_program{"cbm2bmp", CBM2BMP_PATH, "cbm2bmp [--] INPUT.cbm OUTPUT.bmp", 14, "cbm2bmp (bmp2cbm) ",
                                  "cbm2bmp.1", "bmp2cbm"};

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string text_of(const fs::path& file)
{
    const Bytes bytes = read_bytes(file);
    return {bytes.begin(), bytes.end()};
}

// The copyright line of the LICENSE file at the top of the source tree.
std::string license_copyright_line()
{
    for (const std::string& line : lines_of(text_of(fs::path(SOURCE_DIR) / "LICENSE"))) {
        if (line.starts_with("Copyright ")) {
            return line;
        }
    }
    return {};
}

class Options : public testing::TestWithParam<ProgramCase> {
protected:
    ProcessResult run(const std::vector<std::string>& arguments, ProcessOptions options = {})
    {
        return run_in(scratch.path, GetParam().path, arguments, options);
    }

    ScratchDir scratch;
};

TEST_P(Options, HelpPrintsTheUsageAndEndsWithStatusZero)
{
    const ProcessResult result = run({"--help"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output.rfind(std::string("Usage: ") + GetParam().synopsis + "\n", 0), 0u)
        << result.standard_output;
    EXPECT_NE(result.standard_output.find("exit status"), std::string::npos);
    EXPECT_NE(result.standard_output.find(std::string("Exit statuses and details: ") + GetParam().name + "(1)"),
              std::string::npos);
    EXPECT_EQ(result.standard_output.back(), '\n');
    EXPECT_EQ(result.standard_error, "");
    EXPECT_TRUE(entries_of(scratch.path).empty());
}

// As GNU programs answer it: the name (with the package's when it differs)
// and the version, the copyright line, the licence and the warranty.
TEST_P(Options, VersionPrintsTheVersionTheCopyrightLineAndTheLicence)
{
    const ProcessResult result = run({"--version"});
    EXPECT_EQ(result.exit_status, 0);
    const std::vector<std::string> lines = lines_of(result.standard_output);
    ASSERT_EQ(lines.size(), 5u) << result.standard_output;
    EXPECT_EQ(lines[0], GetParam().version_line + std::string(BMP2CBM_VERSION));
    EXPECT_TRUE(std::regex_match(BMP2CBM_VERSION, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")));
    EXPECT_EQ(lines[1], license_copyright_line());
    EXPECT_EQ(lines[2], "License MIT: <https://opensource.org/license/mit>.");
    EXPECT_EQ(lines[4], "There is NO WARRANTY, to the extent permitted by law.");
    EXPECT_EQ(result.standard_output.back(), '\n');
    EXPECT_EQ(result.standard_error, "");
    EXPECT_TRUE(entries_of(scratch.path).empty());
}

// The built manual page names the project's version in its footer and
// refers to the other program, to cbm(5) and to the documentation.
TEST_P(Options, ManualPageHasTheVersionAndSeeAlso)
{
    const std::string page = text_of(fs::path(MANUAL_DIR) / GetParam().manual_page);
    const std::vector<std::string> lines = lines_of(page);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines[0].starts_with(".TH ")) << lines[0];
    EXPECT_NE(lines[0].find(std::string("\"bmp2cbm ") + BMP2CBM_VERSION + "\""), std::string::npos) << lines[0];
    const std::size_t see_also = page.find("\n.SH SEE ALSO\n");
    ASSERT_NE(see_also, std::string::npos);
    const std::string references = page.substr(see_also);
    EXPECT_NE(references.find(std::string(".BR ") + GetParam().other_page + " (1)"), std::string::npos) << references;
    EXPECT_NE(references.find("README.md"), std::string::npos) << references;
    EXPECT_NE(references.find(".BR cbm (5)"), std::string::npos) << references;
    EXPECT_NE(references.find("docs/"), std::string::npos) << references;
}

TEST_P(Options, AnAnswerThatCannotBePrintedIsAWriteFailure)
{
    for (const char* option : {"--help", "--version"}) {
        ProcessOptions options;
        options.standard_output = StandardOutput::unread_pipe;
        const ProcessResult result = run({option}, options);
        EXPECT_EQ(result.exit_status, GetParam().write_failed) << option;
        EXPECT_EQ(result.standard_error, "") << option;
    }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, Options, testing::Values(bmp2cbm_program, cbm2bmp_program),
                         [](const testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

TEST(Bmp2CbmHelp, NamesTheKindsReadAndEveryOption)
{
    const std::string help = run_process({BMP2CBM_PATH, "--help"}).standard_output;
    EXPECT_NE(help.find("BMP, PNG or GIF"), std::string::npos) << help;
    EXPECT_NE(help.find("\n  or:  bmp2cbm [OPTION]... [--] PICTURE...\n"), std::string::npos) << help;
    for (const char* option : {"--output=FILE", "--output-dir=DIR", "--check", "--verbose", "--quiet", "--need-pixels",
                               "--jobs=N", "--no-sync", "--colours=N", "--dither=MODE", "--fit-runs",
                               "--transparent=COLOUR", "--alpha-threshold=N", "--palette=FILE", "--shared-palette",
                               "--write-palette=FILE", "--tiles=WxH", "--fit-size[=pixels]", "--frame=N", "--frames",
                               "--help", "--version"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

TEST(Cbm2BmpHelp, NamesBothKindsOfOutput)
{
    const std::string help = run_process({CBM2BMP_PATH, "--help"}).standard_output;
    EXPECT_NE(help.find("\n  or:  cbm2bmp [--] INPUT.cbm OUTPUT.png\n"), std::string::npos) << help;
    EXPECT_NE(help.find("\n  or:  cbm2bmp --check CBM...\n"), std::string::npos) << help;
    EXPECT_NE(help.find("8-bit palette PNG"), std::string::npos) << help;
    EXPECT_NE(help.find("ends in .png"), std::string::npos) << help;
    EXPECT_NE(help.find("An INPUT of - reads standard input"), std::string::npos) << help;
    EXPECT_NE(help.find("an OUTPUT of - writes the BMP to standard\noutput"), std::string::npos) << help;
}

// A near miss of an option is a usage error of both programs: a line that
// says so and where to look, never a file that is read or written.
class NotAnOption : public testing::TestWithParam<const char*> {};

TEST_P(NotAnOption, IsAUsageError)
{
    ScratchDir scratch;
    for (const auto& [path, name, status] : {std::tuple{BMP2CBM_PATH, "bmp2cbm", 13}, std::tuple{CBM2BMP_PATH, "cbm2bmp", 18}}) {
        const ProcessResult result = run_in(scratch.path, path, {GetParam()});
        EXPECT_EQ(result.exit_status, status) << path;
        EXPECT_EQ(result.standard_output, "") << path;
        EXPECT_TRUE(result.standard_error.starts_with(std::string(name) + ": unrecognized option '")) << result.standard_error;
        EXPECT_TRUE(result.standard_error.ends_with(std::string("\nTry '") + name + " --help'.\n")) << result.standard_error;
    }
    EXPECT_TRUE(entries_of(scratch.path).empty());
}

INSTANTIATE_TEST_SUITE_P(NearMisses, NotAnOption,
                         testing::Values("-X", "--HELP", "--help=1", "--help ", "--verbatim", "-x"));

// "-" alone is a file name to both (standard input for cbm2bmp, which then
// lacks its output), and "--" alone leaves no file name.
TEST(NotAnOption, DashAloneIsAFileNameAndDashDashLeavesNone)
{
    ScratchDir scratch;
    expect_silent_exit(run_in(scratch.path, BMP2CBM_PATH, {"-"}), 2);
    expect_silent_exit(run_in(scratch.path, CBM2BMP_PATH, {"-"}), 1);
    EXPECT_EQ(run_in(scratch.path, BMP2CBM_PATH, {"--"}).exit_status, 1);
    EXPECT_EQ(run_in(scratch.path, CBM2BMP_PATH, {"--"}).exit_status, 1);
    EXPECT_TRUE(entries_of(scratch.path).empty());
}

class FileNamedLikeAnOption : public testing::Test {
protected:
    ProcessResult run(const char* program, const std::vector<std::string>& arguments)
    {
        return run_in(scratch.path, program, arguments);
    }

    ScratchDir scratch;
};

TEST_F(FileNamedLikeAnOption, Bmp2CbmReachesItAsDotSlash)
{
    const Bytes picture = make_bmp(standard_bmp(4, 1, {7, 7, 7, 200}));
    write_bytes(scratch.path / "art.bmp", picture);
    write_bytes(scratch.path / "--help", picture);
    const ProcessResult plain = run(BMP2CBM_PATH, {"art.bmp"});
    ASSERT_EQ(plain.exit_status, 0);

    // Alone, --help is the option, even beside a file of that name.
    EXPECT_EQ(run(BMP2CBM_PATH, {"--help"}).exit_status, 0);
    EXPECT_EQ(entries_of(scratch.path), (Names{"--help", "art.bmp", "art.cbm"}));

    const ProcessResult dotted = run(BMP2CBM_PATH, {"./--help"});
    EXPECT_EQ(dotted.exit_status, 0);
    EXPECT_EQ(dotted.standard_output, plain.standard_output);
    EXPECT_EQ(read_bytes(scratch.path / "--help.cbm"), read_bytes(scratch.path / "art.cbm"));

    // Behind --, every argument is a picture.
    fs::remove(scratch.path / "--help.cbm");
    EXPECT_EQ(run(BMP2CBM_PATH, {"--", "--help"}).exit_status, 0);
    EXPECT_EQ(read_bytes(scratch.path / "--help.cbm"), read_bytes(scratch.path / "art.cbm"));
}

TEST_F(FileNamedLikeAnOption, Cbm2BmpTakesItBehindDashDashOrAsOutput)
{
    write_bytes(scratch.path / "in.cbm", valid_cbm());
    write_bytes(scratch.path / "--version", valid_cbm());
    ASSERT_EQ(run(CBM2BMP_PATH, {"in.cbm", "plain.bmp"}).exit_status, 0);

    EXPECT_EQ(run(CBM2BMP_PATH, {"--", "--version", "from_option_name.bmp"}).exit_status, 0);
    EXPECT_EQ(run(CBM2BMP_PATH, {"./--version", "from_dotted_name.bmp"}).exit_status, 0);
    EXPECT_EQ(run(CBM2BMP_PATH, {"in.cbm", "--help.bmp"}).exit_status, 0);
    for (const char* output : {"from_option_name.bmp", "from_dotted_name.bmp", "--help.bmp"}) {
        EXPECT_EQ(read_bytes(scratch.path / output), read_bytes(scratch.path / "plain.bmp")) << output;
    }
    // As the output, --help is a name like any other: not one of a picture
    // kind, so it is refused without a word.
    expect_silent_exit(run(CBM2BMP_PATH, {"in.cbm", "--help"}), 17);
    EXPECT_FALSE(std::filesystem::exists(scratch.path / "--help"));
}

}  // namespace
