// Runs a built program as a child process and collects what it did.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ProcessResult {
    int exit_status = -1;  // -1 when the child did not exit normally
    std::string standard_output;
    std::string standard_error;
};

struct ProcessOptions {
    std::string working_directory;             // empty: the test's own
    std::optional<long> file_size_limit;       // RLIMIT_FSIZE in bytes; SIGXFSZ is ignored
};

ProcessResult run_process(const std::vector<std::string>& arguments, const ProcessOptions& options = {});
