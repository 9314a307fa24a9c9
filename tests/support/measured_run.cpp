/*
 * Runs the program several times under the measuring runner, condenses the runs into one cost, and
 * holds that cost against a small file's. The expected output comes from calling the library
 * directly in the test process, apart from those runs. Checks here are expectations, which record
 * a failure and let the function go on, so a caller still gets a value back after one has failed.
 */
#include "support/measured_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <limits>

#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/loader/loader.h"
#include "support/print_reason.h"
#include "support/sanitized.h"

using std::chrono::microseconds;

namespace {

constexpr long peak_rss_limit_kib = 16 * 1024;

void print_cost(std::ostream& out, const Cost& cost)
{
    out << "peak RSS " << cost.peak_rss_kib << " KiB, read " << cost.bytes_read << " bytes in "
        << cost.read_calls << " calls, " << cost.cpu_time.count() << " us of CPU";
}

}  // namespace

ProcessResult convert_measured(const std::string& directory, const std::string& input, ProcessOptions options)
{
    // These two fields overwrite whatever the caller set in its own copy of options; the others
    // pass through.
    options.working_directory = directory;
    options.peak_rss_runner = PEAK_RSS_RUNNER_PATH;
    return run_process({BMP2CBM_PATH, input}, options);
}

Cost cost_of_runs(const std::string& directory, const std::string& input, int expected_exit_status)
{
    static constexpr int runs = 5;
    // Fields that keep the least start at the largest value and those that keep the most at 0, so
    // the first run replaces them.
    Cost cost{std::numeric_limits<long>::max(), 0, 0, microseconds::max()};
    for (int run = 0; run < runs; ++run) {
        const ProcessResult result = convert_measured(directory, input);
        EXPECT_EQ(result.exit_status, expected_exit_status) << input;
        EXPECT_GT(result.peak_rss_kib, 0) << "the runner reported no peak";
        EXPECT_GT(result.bytes_read, 0) << "the runner reported no bytes read";
        EXPECT_GE(result.cpu_time.count(), 0) << "the runner reported no time";
        // Each field is condensed on its own, so the result may mix figures of different runs.
        cost.peak_rss_kib = std::min(cost.peak_rss_kib, result.peak_rss_kib);
        cost.bytes_read = std::max(cost.bytes_read, result.bytes_read);
        cost.read_calls = std::max(cost.read_calls, result.read_calls);
        cost.cpu_time = std::min(cost.cpu_time, result.cpu_time);
    }
    return cost;
}

void expect_cost_bounded(const Cost& cost, const Cost& small, const CostAllowance& allowed, const std::string& what)
{
    // Printed before the checks, so the figures are in the log whether or not they pass.
    std::cout << what << ": ";
    print_cost(std::cout, cost);
    std::cout << "; a small file: ";
    print_cost(std::cout, small);
    std::cout << "\n";
    EXPECT_LE(cost.bytes_read, small.bytes_read + allowed.extra_bytes) << what;
    EXPECT_LE(cost.read_calls, small.read_calls + allowed.extra_calls) << what;
    EXPECT_LE(cost.peak_rss_kib, small.peak_rss_kib + allowed.extra_rss_kib) << what;
    if (!sanitized) {
        EXPECT_LT(cost.peak_rss_kib, peak_rss_limit_kib) << what;
    }
    if (allowed.time_factor > 0) {
        // With a factor of 10, a small run of 900 us allows up to 9000 us.
        EXPECT_LE(cost.cpu_time, allowed.time_factor * small.cpu_time) << what;
    }
}

ExpectedConversion expected_conversion(std::span<const std::uint8_t> picture)
{
    using namespace bmp2cbm;
    IndexedImage image;
    CbmImage cbm;
    std::uint32_t encoded_length = 0;
    ExpectedConversion conversion;
    EXPECT_EQ(decode_indexed(picture, image), Reason::ok);
    // The length to be printed comes out of this step, not from the size of the finished file,
    // which the next step makes from cbm.
    EXPECT_EQ(encode_cbm(image, cbm, encoded_length), Reason::ok);
    EXPECT_EQ(encode_cbm_file(cbm, conversion.cbm), Reason::ok);
    conversion.printed = std::to_string(encoded_length);
    return conversion;
}
