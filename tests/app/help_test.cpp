// End-to-end tests of --help and --version, which both programs answer only
// as the one argument; every other argument stays a file name.
#include <gtest/gtest.h>

#include <regex>
#include <string>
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
};

void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }

const ProgramCase bmp2cbm_program{"bmp2cbm", BMP2CBM_PATH, "bmp2cbm PICTURE", 12};
const ProgramCase cbm2bmp_program{"cbm2bmp", CBM2BMP_PATH, "cbm2bmp INPUT.cbm OUTPUT.bmp", 14};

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
    EXPECT_NE(result.standard_output.find(std::string("manual page, ") + GetParam().name + "(1)"), std::string::npos);
    EXPECT_NE(result.standard_output.find("./--help"), std::string::npos);
    EXPECT_EQ(result.standard_output.back(), '\n');
    EXPECT_EQ(result.standard_error, "");
    EXPECT_TRUE(entries_of(scratch.path).empty());
}

TEST_P(Options, VersionPrintsTheNameAndTheProjectVersion)
{
    const ProcessResult result = run({"--version"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, std::string(GetParam().name) + " " + BMP2CBM_VERSION + "\n");
    EXPECT_TRUE(std::regex_match(BMP2CBM_VERSION, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")));
    EXPECT_EQ(result.standard_error, "");
    EXPECT_TRUE(entries_of(scratch.path).empty());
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

TEST(Bmp2CbmHelp, NamesTheKindsReadAndTheOutputNameRule)
{
    const std::string help = run_process({BMP2CBM_PATH, "--help"}).standard_output;
    EXPECT_NE(help.find("BMP, PNG or GIF"), std::string::npos) << help;
    EXPECT_NE(help.find("extension behind the file name's last dot replaced by cbm"), std::string::npos) << help;
}

// Anything else, also a near miss, is a file name: bmp2cbm cannot
// open it (status 2) and cbm2bmp lacks its second argument (status 1).
class NotAnOption : public testing::TestWithParam<const char*> {};

TEST_P(NotAnOption, IsAFileName)
{
    ScratchDir scratch;
    for (const auto& [path, status] : {std::pair{BMP2CBM_PATH, 2}, std::pair{CBM2BMP_PATH, 1}}) {
        expect_silent_exit(run_in(scratch.path, path, {GetParam()}), status, path);
    }
    EXPECT_TRUE(entries_of(scratch.path).empty());
}

INSTANTIATE_TEST_SUITE_P(NearMisses, NotAnOption,
                         testing::Values("-h", "-help", "--HELP", "--help=1", "--help ", "--versio", "-v", "-V",
                                         "--", "-"));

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

    // With a second argument, which bmp2cbm ignores, --help is a file name too.
    fs::remove(scratch.path / "--help.cbm");
    const ProcessResult named = run(BMP2CBM_PATH, {"--help", "ignored"});
    EXPECT_EQ(named.exit_status, 0);
    EXPECT_EQ(named.standard_output, plain.standard_output);
    EXPECT_EQ(read_bytes(scratch.path / "--help.cbm"), read_bytes(scratch.path / "art.cbm"));
}

TEST_F(FileNamedLikeAnOption, Cbm2BmpTakesItAsInputOrOutputBesideAnotherArgument)
{
    write_bytes(scratch.path / "in.cbm", valid_cbm());
    write_bytes(scratch.path / "--version", valid_cbm());
    ASSERT_EQ(run(CBM2BMP_PATH, {"in.cbm", "plain.bmp"}).exit_status, 0);

    EXPECT_EQ(run(CBM2BMP_PATH, {"--version", "from_option_name.bmp"}).exit_status, 0);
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
