/*
 * Runs the converter under the peak-RSS runner and folds five such runs into one cost, checking
 * each run's exit status and reported figures on the way.
 */
#include "measured_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using std::chrono::microseconds;

ProcessResult convert_measured(const std::string& directory, const std::string& input, ProcessOptions options)
{
    // These overwrite a directory or runner the caller may have set in options.
    options.working_directory = directory;
    options.peak_rss_runner = PEAK_RSS_RUNNER_PATH;
    return run_process({BMP2CBM_PATH, input}, options);
}

Cost cost_of_runs(const std::string& directory, const std::string& input, int expected_exit_status,
                  ReadsReported reads)
{
    static constexpr int runs = 5;
    // The minima start at the largest value and the maxima at zero, so the first run sets them;
    // peaks of 900, 870 and 880 KiB would leave 870.
    Cost cost{std::numeric_limits<long>::max(), 0, 0, microseconds::max()};
    for (int run = 0; run < runs; ++run) {
        const ProcessResult result = convert_measured(directory, input);
        EXPECT_EQ(result.exit_status, expected_exit_status) << input;
        EXPECT_GT(result.peak_rss_kib, 0) << "the runner reported no peak";
        if (reads == ReadsReported::checked) {
            EXPECT_GT(result.bytes_read, 0) << "the runner reported no bytes read";
        }
        cost.peak_rss_kib = std::min(cost.peak_rss_kib, result.peak_rss_kib);
        cost.bytes_read = std::max(cost.bytes_read, result.bytes_read);
        cost.read_calls = std::max(cost.read_calls, result.read_calls);
        cost.wall_time = std::min(cost.wall_time, result.wall_time);
    }
    return cost;
}
