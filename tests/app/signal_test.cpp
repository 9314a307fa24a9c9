// Signals in the middle of a write: the file being written has no name, so
// whatever ends the run (SIGINT, SIGTERM and SIGHUP, which the programs
// handle, and SIGKILL and SIGUSR1, which they do not) leaves nothing behind
// and the earlier output as it was. Each run is stopped (with ptrace) as it
// enters its first write into the unnamed file, then signalled. The record
// of named temporaries, for file systems without unnamed files.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <sys/stat.h>
#include <tuple>

#include "app/pending_temporary.h"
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
const EndingSignal unhandled_signals[] = {{"Sigkill", SIGKILL}, {"Sigusr1", SIGUSR1}};

void PrintTo(const EndingSignal& signal, std::ostream* out) { *out << signal.name; }

using SignalCase = std::tuple<ProgramRun, EndingSignal>;

StopAtWrite plan_for(const ProgramRun& program, const EndingSignal& signal, const fs::path& directory)
{
    StopAtWrite plan;
    plan.arguments = {program.path};
    plan.arguments.insert(plan.arguments.end(), program.arguments.begin(), program.arguments.end());
    plan.working_directory = directory;
    // The unnamed file's entry in /proc reads "DIRECTORY/#INODE (deleted)".
    plan.file_marker = " (deleted)";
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

TEST_P(SignalDuringTheWrite, LeavesNothingAndEndsByTheSignal)
{
    StopAtWrite plan = plan_for(program, signal, scratch.path);
    Names while_stopped;
    plan.while_stopped = [&] { while_stopped = entries_of(scratch.path); };
    const StoppedRun run = run_stopped_at_write(plan);
    if (!run.traced) {
        GTEST_SKIP() << "this system lets no process be traced: " << run.why_not_traced;
    }
    ASSERT_TRUE(run.stopped_in_write) << "the run ended before its write, status " << run.exit_status;
    // Stopped in the middle: the file being written has no name.
    EXPECT_EQ(while_stopped, expected);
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

// Signals the programs do not handle end the run the same way, with
// nothing left behind.
class UnhandledSignalDuringTheWrite : public SignalDuringTheWrite {};

TEST_P(UnhandledSignalDuringTheWrite, LeavesNothingAndEndsByTheSignal)
{
    const StoppedRun run = run_stopped_at_write(plan_for(program, signal, scratch.path));
    if (!run.traced) {
        GTEST_SKIP() << "this system lets no process be traced: " << run.why_not_traced;
    }
    ASSERT_TRUE(run.stopped_in_write) << "the run ended before its write, status " << run.exit_status;
    EXPECT_EQ(run.end_signal, signal.number);
    EXPECT_EQ(entries_of(scratch.path), expected);
    EXPECT_EQ(read_bytes(scratch.path / program.output), earlier);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, UnhandledSignalDuringTheWrite,
                         testing::Combine(testing::ValuesIn(both_programs()), testing::ValuesIn(unhandled_signals)),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// The record of named temporaries: what is recorded is removed, what is
// forgotten is not; every place can be taken and given back, and a name
// beyond the places goes unrecorded.
TEST(PendingTemporaries, AreRemovedUntilForgotten)
{
    ScratchDir scratch;
    const int directory = open(scratch.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    for (int i = 0; i < pending_temporary_places; ++i) {
        const std::string name = ".partial-" + std::to_string(i);
        write_bytes(scratch.path / name, Bytes{1});
        record_temporary(directory, name.c_str());
    }
    write_bytes(scratch.path / "unrecorded", Bytes{1});
    record_temporary(directory, "unrecorded");
    forget_temporary(directory, ".partial-0");
    write_bytes(scratch.path / "kept", Bytes{1});
    record_temporary(directory, "kept");
    forget_temporary(directory, "kept");
    remove_pending_temporaries();
    EXPECT_EQ(entries_of(scratch.path), (Names{".partial-0", "kept", "unrecorded"}));
    for (int i = 1; i < pending_temporary_places; ++i) {
        forget_temporary(directory, (".partial-" + std::to_string(i)).c_str());
    }
    // Every place is free again.
    for (int i = 0; i < pending_temporary_places; ++i) {
        const std::string name = "again-" + std::to_string(i);
        write_bytes(scratch.path / name, Bytes{1});
        record_temporary(directory, name.c_str());
    }
    remove_pending_temporaries();
    EXPECT_EQ(entries_of(scratch.path), (Names{".partial-0", "kept", "unrecorded"}));
    for (int i = 0; i < pending_temporary_places; ++i) {
        forget_temporary(directory, ("again-" + std::to_string(i)).c_str());
    }
    close(directory);
}

}  // namespace
