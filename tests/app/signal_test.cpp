// SIGINT, SIGTERM and SIGHUP in the middle of a write: both programs remove
// their temporary file and end by the signal, and the earlier output stays
// as it was. Each run is stopped (with ptrace) as it enters its first write
// into the temporary file, then signalled.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <sys/stat.h>
#include <tuple>

#include "support/both_programs.h"
#include "support/bytes.h"
#include "support/process.h"
#include "support/scratch_dir.h"
#include "support/traced_run.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

struct EndingSignal {
    const char* name;
    int number;
};

const EndingSignal ending_signals[] = {{"Sigint", SIGINT}, {"Sigterm", SIGTERM}, {"Sighup", SIGHUP}};

void PrintTo(const EndingSignal& signal, std::ostream* out) { *out << signal.name; }

using SignalCase = std::tuple<ProgramRun, EndingSignal>;

bool is_temporary(const std::string& name) { return name.rfind(".partial-", 0) == 0; }

StopAtWrite plan_for(const ProgramRun& program, const EndingSignal& signal, const fs::path& directory)
{
    StopAtWrite plan;
    plan.arguments = {program.path};
    plan.arguments.insert(plan.arguments.end(), program.arguments.begin(), program.arguments.end());
    plan.working_directory = directory;
    plan.file_marker = "/.partial-";
    plan.signal_number = signal.number;
    return plan;
}

// The scratch directory holds the input and an earlier output of mode 0640.
class SignalDuringTheWrite : public testing::TestWithParam<SignalCase> {
protected:
    void SetUp() override
    {
        write_bytes(scratch.path / program.input, program.input_bytes);
        write_bytes(scratch.path / program.output, earlier);
        chmod((scratch.path / program.output).c_str(), 0640);
        expected = {program.input, program.output};
        std::sort(expected.begin(), expected.end());
    }

    const ProgramRun& program = std::get<0>(GetParam());
    const EndingSignal& signal = std::get<1>(GetParam());
    const ScratchDir scratch;
    const Bytes earlier = Bytes(300, 0xEE);
    Names expected;
};

TEST_P(SignalDuringTheWrite, RemovesTheTemporaryAndEndsByTheSignal)
{
    StopAtWrite plan = plan_for(program, signal, scratch.path);
    Names while_stopped;
    plan.while_stopped = [&] { while_stopped = entries_of(scratch.path); };
    const StoppedRun run = run_stopped_at_write(plan);
    if (!run.traced) {
        GTEST_SKIP() << "this system lets no process be traced: " << run.why_not_traced;
    }
    ASSERT_TRUE(run.stopped_in_write) << "the run ended before its write, status " << run.exit_status;
    // Stopped in the middle: the temporary file was there beside the output.
    EXPECT_EQ(std::count_if(while_stopped.begin(), while_stopped.end(), is_temporary), 1);
    EXPECT_EQ(run.end_signal, signal.number);
    EXPECT_EQ(run.exit_status, -1);
    EXPECT_EQ(entries_of(scratch.path), expected);
    EXPECT_EQ(read_bytes(scratch.path / program.output), earlier);
    struct stat status {};
    ASSERT_EQ(stat((scratch.path / program.output).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// A signal the program is started with ignored, as under nohup, stays
// ignored: the run goes on and puts its output in place.
TEST_P(SignalDuringTheWrite, IgnoredAtTheStartStaysIgnored)
{
    StopAtWrite plan = plan_for(program, signal, scratch.path);
    plan.signal_ignored_at_start = true;
    const StoppedRun run = run_stopped_at_write(plan);
    if (!run.traced) {
        GTEST_SKIP() << "this system lets no process be traced: " << run.why_not_traced;
    }
    ASSERT_TRUE(run.stopped_in_write);
    EXPECT_EQ(run.end_signal, 0);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(entries_of(scratch.path), expected);
    // What an untraced run writes.
    const ScratchDir plain;
    write_bytes(plain.path / program.input, program.input_bytes);
    ASSERT_EQ(run_in(plain.path, program.path, program.arguments).exit_status, 0);
    EXPECT_EQ(read_bytes(scratch.path / program.output), read_bytes(plain.path / program.output));
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, SignalDuringTheWrite,
                         testing::Combine(testing::ValuesIn(both_programs()), testing::ValuesIn(ending_signals)),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

}  // namespace
