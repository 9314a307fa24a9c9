// The out-of-memory statuses, under a real shortage: an address-space limit
// (RLIMIT_AS) at which a program starts and converts a small picture, but
// cannot hold the blocks of a large one.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "support/bmp_builder.h"
#include "support/bytes.h"
#include "support/cbm_cases.h"
#include "support/process.h"
#include "support/sanitized.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

namespace fs = std::filesystem;
constexpr long page = 4096;
constexpr long first_limit_tried = 16L << 20;
constexpr long highest_limit_tried = 4L << 30;
// The large pictures' blocks take some hundred KiB beside what the small
// ones need; less than this between the two would leave the limit chosen
// in between too near either.
constexpr long least_gap = 64 * 1024;

struct MemoryCase {
    const char* name;
    const char* program;
    const char* input_extension;
    const char* output_extension;
    bool names_output;  // cbm2bmp takes the output name; bmp2cbm makes it
    Bytes small;
    Bytes large;
    int out_of_memory_status;
};

void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.name; }

// The largest picture bmp2cbm takes, 255 x 257 in runs of 3 over 11
// colours, with its pixel data 900,000 bytes into the file: the reader's
// buffer doubles up to 1 MiB, besides 64 KiB of pixels and 43 KB of runs.
Bytes large_bmp()
{
    Bytes pixels(255 * 257);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i / 3 % 11);
    }
    BmpPlan plan = standard_bmp(255, 257, pixels);
    plan.gap = 900'000;
    return make_bmp(plan);
}

class MemoryLimit : public testing::TestWithParam<MemoryCase> {
protected:
    std::string input(const std::string& stem) const { return stem + GetParam().input_extension; }
    std::string output(const std::string& stem) const { return stem + GetParam().output_extension; }

    ProcessResult run_under(long limit, const std::string& stem)
    {
        std::vector<std::string> arguments{input(stem)};
        if (GetParam().names_output) {
            arguments.push_back(output(stem));
        }
        ProcessOptions options;
        options.address_space_limit = limit;
        // glibc's malloc grows its heap by 128 KiB more than it is asked
        // for, which can hold a large picture's blocks as well as a small
        // one's. Without that pad the heap grows by what each run needs.
        options.environment = {"GLIBC_TUNABLES=glibc.malloc.top_pad=0"};
        return run_in(scratch.path, GetParam().program, arguments, options);
    }

    // The lowest limit, to within a page, at which the run on stem ends
    // with status 0; 0 when none up to highest_limit_tried does.
    long lowest_working_limit(const std::string& stem)
    {
        long works = first_limit_tried;
        while (run_under(works, stem).exit_status != 0) {
            if (works >= highest_limit_tried) {
                return 0;
            }
            works *= 2;
        }
        long fails = 0;
        while (works - fails > page) {
            const long middle = (fails + works) / 2 / page * page;
            (run_under(middle, stem).exit_status == 0 ? works : fails) = middle;
        }
        return works;
    }

    ScratchDir scratch;
};

TEST_P(MemoryLimit, EndsWithTheOutOfMemoryStatusWhereOnlyASmallPictureFits)
{
    if (sanitized) {
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: no limit leaves it room to start";
    }
    const MemoryCase& c = GetParam();
    write_bytes(scratch.path / input("small"), c.small);
    write_bytes(scratch.path / input("large"), c.large);
    const long small_needs = lowest_working_limit("small");
    const long large_needs = lowest_working_limit("large");
    const long limit = (small_needs + large_needs) / 2 / page * page;
    std::cout << c.name << ": the small picture converts from " << small_needs / 1024
              << " KiB of address space, the large one from " << large_needs / 1024 << " KiB; limit "
              << limit / 1024 << " KiB\n";
    ASSERT_GT(small_needs, 0) << "the small picture fails at every limit up to " << highest_limit_tried;
    ASSERT_GT(large_needs, 0) << "the large picture fails at every limit up to " << highest_limit_tried;
    ASSERT_GE(large_needs - small_needs, least_gap);

    fs::remove(scratch.path / output("small"));
    fs::remove(scratch.path / output("large"));
    EXPECT_EQ(run_under(limit, "small").exit_status, 0) << "start-up fails at " << limit;
    expect_silent_exit(run_under(limit, "large"), c.out_of_memory_status);
    std::vector<std::string> expected_entries{input("large"), input("small"), output("small")};
    std::sort(expected_entries.begin(), expected_entries.end());
    EXPECT_EQ(entries_of(scratch.path), expected_entries);
}

INSTANTIATE_TEST_SUITE_P(Programs, MemoryLimit, testing::Values(
    MemoryCase{"Bmp2cbm", BMP2CBM_PATH, ".bmp", ".cbm", false, make_bmp(standard_bmp(4, 2, {1, 1, 2, 2, 3, 3, 3, 3})),
               large_bmp(), 4},
    MemoryCase{"Cbm2bmp", CBM2BMP_PATH, ".cbm", ".bmp", true, valid_cbm(), largest_valid_cbm(), 3}),
    [](const auto& info) { return info.param.name; });

}  // namespace
