// bmp2cbm run under the peak-RSS runner, and the cost of a few such runs,
// for the tests that bound what hostile input costs.
#pragma once

#include <chrono>
#include <string>

#include "process.h"

struct Cost {
    long peak_rss_kib = 0;
    long long bytes_read = 0;  // from every file, the input among them
    long long read_calls = 0;
    std::chrono::microseconds wall_time{};
};

// bmp2cbm on input in directory, measured by the peak-RSS runner; options
// give the rest of the run.
ProcessResult convert_measured(const std::string& directory, const std::string& input, ProcessOptions options = {});

// Whether each run must report the bytes it read, as well as its peak.
enum class ReadsReported { not_checked, checked };

// The least memory and time of a few runs, which are those least disturbed
// by whatever else the machine does; the most read. Each run must end with
// expected_exit_status and report its peak.
Cost cost_of_runs(const std::string& directory, const std::string& input, int expected_exit_status,
                  ReadsReported reads = ReadsReported::not_checked);
