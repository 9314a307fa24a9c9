// bmp2cbm run under the peak-RSS runner, the cost of a few such runs, and
// the one check of the tests that bound what hostile input costs: a run
// may cost only so much more than a small file's run in the same test.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/gif/gif_decode.h"
#include "bmp2cbm/png/png_decode.h"
#include "support/bytes.h"
#include "support/process.h"

struct Cost {
    long peak_rss_kib = 0;
    long long bytes_read = 0;  // from every file, the input among them
    long long read_calls = 0;
    std::chrono::microseconds cpu_time{};
};

// bmp2cbm on input in directory, measured by the peak-RSS runner; options
// give the rest of the run.
ProcessResult convert_measured(const std::string& directory, const std::string& input, ProcessOptions options = {});

// The least memory and CPU time of a few runs, which are those least
// disturbed by whatever else the machine does; the most read. Each run must
// end with expected_exit_status and report its peak, its reads and its time.
Cost cost_of_runs(const std::string& directory, const std::string& input, int expected_exit_status);

// How much more than a small file's run a run may read and hold, and how
// many times its CPU time it may take (0: the time is not compared, as for a
// run that must do more work than the small one).
struct CostAllowance {
    long long extra_bytes = 0;
    long long extra_calls = 0;
    long extra_rss_kib = 0;
    long time_factor = 0;
};

// What a run reads besides its input (a sanitizer runtime reads /proc)
// varies by some hundred bytes from run to run.
inline constexpr long long other_reads_slack = 8 * 1024;

// The loader reads a file once, whole or up to one byte past the largest
// extent of any kind: a file of known size in one read call, a stream in
// blocks that double from 64 KiB.
inline constexpr long long largest_read =
    static_cast<long long>(std::max({bmp2cbm::max_bmp_extent, bmp2cbm::max_png_extent, bmp2cbm::max_gif_extent})) + 1;

// A run that ends after that read: at most largest_read more bytes in one
// read call more than a small file, at most the buffer and 1 MiB more
// memory, and about its time (ten times as much at most, which holds on a
// loaded machine: a run that read on or looped would take a hundred times
// more).
inline constexpr CostAllowance one_read{largest_read + other_reads_slack, 1, largest_read / 1024 + 1024, 10};

// A run that reads to the extent and works on what it read: the same read,
// extra_rss_kib more memory, and its time not compared.
constexpr CostAllowance reads_to_the_extent(long extra_rss_kib)
{
    long long calls = 1;
    for (long long held = 64 * 1024; held < largest_read; held *= 2) {
        ++calls;
    }
    return {largest_read + other_reads_slack, calls, extra_rss_kib, 0};
}

// Prints both costs and checks cost against small's plus what allowed
// gives; in a build without sanitizers, whose runtimes add memory of their
// own, the peak must also stay below 16 MiB.
void expect_cost_bounded(const Cost& cost, const Cost& small, const CostAllowance& allowed, const std::string& what);

// The CBM file and the length bmp2cbm must write and print for picture,
// made in memory with the library.
struct ExpectedConversion {
    Bytes cbm;
    std::string printed;
};

ExpectedConversion expected_conversion(std::span<const std::uint8_t> picture);
