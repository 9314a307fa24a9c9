// Runs a built program as a child process and collects what it did.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

struct ProcessResult {
    int exit_status = -1;  // -1 when the child did not exit normally
    std::string standard_output;
    std::string standard_error;
    // These four are -1 unless measured (ProcessOptions::peak_rss_runner).
    long peak_rss_kib = -1;
    long long bytes_read = -1;  // by read calls of any kind, from any file
    long long read_calls = -1;
    std::chrono::microseconds cpu_time{-1};  // user and system time of the program
};

// Where the child's standard output goes.
enum class StandardOutput {
    captured,     // a pipe the test reads (ProcessResult::standard_output)
    closed,       // descriptor 1 not open at all
    full_device,  // /dev/full: every write fails as if the disk were full
    unread_pipe,  // a pipe whose read end is closed
    file,         // ProcessOptions::standard_output_path, opened for appending
};

struct ProcessOptions {
    std::string working_directory;             // empty: the test's own
    std::optional<long> file_size_limit;       // RLIMIT_FSIZE in bytes
    bool ignore_file_size_signal = true;       // with a limit: SIGXFSZ ignored, not fatal
    // RLIMIT_AS in bytes, set just before exec: the program's whole address
    // space, its own image and stack included (and the runner's, with one).
    std::optional<long> address_space_limit;
    // NAME=value entries added to the child's environment.
    std::vector<std::string> environment;
    StandardOutput standard_output = StandardOutput::captured;
    std::string standard_output_path;  // for StandardOutput::file, relative to the working directory
    // Descriptor 0: these bytes through a pipe when set; else the file at
    // standard_input_path (relative to the working directory) when that is
    // not empty; else the test's own.
    std::optional<std::vector<std::uint8_t>> standard_input;
    std::string standard_input_path;
    // When not negative, the child waits until it reads one byte from this
    // descriptor before it runs the program, so that many can start at once.
    int start_gate = -1;
    // A child forked from the test process counts the pages it shares with
    // it in its peak resident set, even after exec. When this names the
    // peak_rss_runner program, the program runs as a child of that small
    // runner instead, which reports its true peak and what it read.
    std::string peak_rss_runner;
};

// A child that was started and not yet waited for.
struct RunningProcess {
    pid_t pid = -1;
    int output = -1;       // read ends of the child's standard output,
    int error = -1;        // standard error
    int measurement = -1;  // and of the runner's report
};

RunningProcess start_process(const std::vector<std::string>& arguments, const ProcessOptions& options = {});

// Collects the child's output until it closes it, then waits for its end.
ProcessResult finish_process(RunningProcess& process);

ProcessResult run_process(const std::vector<std::string>& arguments, const ProcessOptions& options = {});

// program with arguments, run in directory; options give the rest of the run.
ProcessResult run_in(const std::filesystem::path& directory, const std::string& program,
                     const std::vector<std::string>& arguments, ProcessOptions options = {});

// Checks that a run ended with exit_status and printed nothing at all, as
// both programs do on every failure.
void expect_silent_exit(const ProcessResult& result, int exit_status, const std::string& what = {});
