// What bmp2cbm costs on hostile input, and what it leaves behind when the
// disk fails it or many runs share one directory.
#include <gtest/gtest.h>

#include <algorithm>

#include "bmp2cbm/bmp/bmp_decode.h"
#include "support/bmp_builder.h"
#include "support/bytes.h"
#include "support/measured_run.h"
#include "support/process.h"
#include "support/runs_at_once.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

namespace fs = std::filesystem;
constexpr std::uintmax_t gibibyte = std::uintmax_t{1} << 30;

// bmp2cbm's exit statuses.
constexpr int too_large = 7;
constexpr int corrupt = 8;
constexpr int write_failed = 11;
constexpr int not_printed = 12;

// width x height indices in runs of run_length, changing through colours.
Bytes striped_pixels(std::size_t width, std::size_t height, std::size_t run_length, std::size_t colours,
                     std::size_t shift = 0)
{
    Bytes pixels(width * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>((i / run_length + shift) % colours);
    }
    return pixels;
}

class Robustness : public testing::Test {
protected:
    ProcessResult convert(const std::string& input, ProcessOptions options = {})
    {
        return convert_measured(scratch.path.string(), input, options);
    }

    Cost cost_of(const std::string& input, int expected_exit_status)
    {
        return cost_of_runs(scratch.path.string(), input, expected_exit_status);
    }

    // The cost of converting a small standard file, for comparison.
    Cost small_run_cost()
    {
        write_bytes(scratch.path / "small.bmp", make_bmp(standard_bmp(16, 16, striped_pixels(16, 16, 5, 7))));
        return cost_of("small.bmp", 0);
    }

    ScratchDir scratch;
};

// A small picture in a large file, or a header refused as soon as it is
// read, costs one read (one_read). A header that sends the reader far into
// its file costs the same read and at most 4 MiB more memory; its time,
// decoding what was read, is not that of a small file.
constexpr CostAllowance reads_up_to_the_limit = reads_to_the_extent(4 * 1024);

TEST_F(Robustness, SparseGibibyteFileWithASmallPictureConvertsCheaply)
{
    const Bytes small = make_bmp(standard_bmp(32, 20, striped_pixels(32, 20, 6, 9)));
    write_bytes(scratch.path / "sparse.bmp", small);
    fs::resize_file(scratch.path / "sparse.bmp", gibibyte);
    const Cost small_cost = small_run_cost();

    const Cost cost = cost_of("sparse.bmp", 0);
    expect_cost_bounded(cost, small_cost, one_read, "1 GiB sparse file, 32 x 20 picture");
    EXPECT_EQ(read_bytes(scratch.path / "sparse.cbm"), expected_conversion(small).cbm);
}

// Headers that claim pictures far beyond the 16-bit data model, in files of
// 1 GiB so that reading on regardless would show. Each is refused before
// anything of that size is allocated or read.
struct HugeClaim {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    std::uint32_t colour_count;
    int exit_status;
};

void PrintTo(const HugeClaim& c, std::ostream* out) { *out << c.name; }

class HugeClaims : public Robustness, public testing::WithParamInterface<HugeClaim> {};

TEST_P(HugeClaims, AreRefusedWithoutAllocating)
{
    BmpPlan plan = standard_bmp(GetParam().width, GetParam().height, {});
    plan.colour_count = GetParam().colour_count;
    plan.pixel_data = Bytes(64, 1);  // rows are not packed for the claimed size
    write_bytes(scratch.path / "huge.bmp", make_bmp(plan));
    fs::resize_file(scratch.path / "huge.bmp", gibibyte);
    const Cost small_cost = small_run_cost();

    expect_silent_exit(convert("huge.bmp"), GetParam().exit_status);
    expect_cost_bounded(cost_of("huge.bmp", GetParam().exit_status), small_cost, one_read, GetParam().name);
    EXPECT_FALSE(fs::exists(scratch.path / "huge.cbm"));
}

INSTANTIATE_TEST_SUITE_P(SixteenBitFields, HugeClaims, testing::Values(
    HugeClaim{"Pixels3600Million", 60000, 60000, 0, too_large},
    HugeClaim{"PixelsAll16BitsSet", 65535, 65535, 0, too_large}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(ThirtyTwoBitFields, HugeClaims, testing::Values(
    HugeClaim{"WidthTwoBillion", 0x7FFFFFFF, 1, 0, too_large},
    HugeClaim{"TopDownTwoBillionRows", 1, INT32_MIN, 0, too_large},
    HugeClaim{"ColoursFourBillion", 16, 16, 0xFFFFFFFF, corrupt}),
    [](const auto& info) { return info.param.name; });

// Small pictures whose headers would have the reader go far into their
// files: pixel data said to start near 4 GiB into a sparse file, and an RLE
// stream of moves that set no pixel, 2 MiB long. Both are refused as too
// large once the picture would need bytes past max_bmp_extent, at the cost
// of a small file.
struct FarReach {
    const char* name;
    Bytes head;
    std::uintmax_t file_size;
};

void PrintTo(const FarReach& c, std::ostream* out) { *out << c.name; }

Bytes pixel_data_near_4_gib()
{
    Bytes bmp = make_bmp(standard_bmp(4, 1, {1, 2, 3, 4}));
    set_u32(bmp, 10, 0xFFFFFF00);
    return bmp;
}

Bytes endless_rle_stream()
{
    BmpPlan plan = standard_bmp(4, 1, {});
    plan.compression = 1;
    for (std::size_t i = 0; i < 2 * max_bmp_extent / 4; ++i) {
        plan.pixel_data.insert(plan.pixel_data.end(), {0, 2, 0, 0});
    }
    plan.pixel_data.insert(plan.pixel_data.end(), {0, 1});
    return make_bmp(plan);
}

class FarReaches : public Robustness, public testing::WithParamInterface<FarReach> {};

TEST_P(FarReaches, AreRefusedAfterReadingAtMostTheLimit)
{
    write_bytes(scratch.path / "far.bmp", GetParam().head);
    if (GetParam().file_size > GetParam().head.size()) {
        fs::resize_file(scratch.path / "far.bmp", GetParam().file_size);
    }
    const Cost small = small_run_cost();
    // At most max_bmp_extent bytes are read, into a buffer that doubles, and
    // an RLE stream is decoded again after each read, where reading on would
    // take seconds and gigabytes.
    expect_cost_bounded(cost_of("far.bmp", too_large), small, reads_up_to_the_limit, GetParam().name);
    EXPECT_EQ(entries_of(scratch.path), (std::vector<std::string>{"far.bmp", "small.bmp", "small.cbm"}));
}

INSTANTIATE_TEST_SUITE_P(Files, FarReaches, testing::Values(
    FarReach{"PixelDataNear4GiB", pixel_data_near_4_gib(), std::uintmax_t{1} << 32},
    FarReach{"EndlessRleStream", endless_rle_stream(), 0}),
    [](const auto& info) { return info.param.name; });

// A disk that fills up: the file-size limit stops writing at that many
// bytes. The run fails without a trace and an earlier output stays as it
// was; at exactly the output's size it succeeds, which shows that the limit
// is what fails the others.
struct DiskLimit {
    const char* name;
    long bytes;
    bool from_output_size;  // the limit is the output's size plus bytes
};

void PrintTo(const DiskLimit& c, std::ostream* out) { *out << c.name; }

class FullDisk : public Robustness, public testing::WithParamInterface<DiskLimit> {};

TEST_P(FullDisk, LeavesNoPartialOutputAndKeepsAnEarlierOne)
{
    // 255 x 255 in runs of 3: 43 kB of runs, more than stdio buffers at once.
    const Bytes input = make_bmp(standard_bmp(255, 255, striped_pixels(255, 255, 3, 11)));
    const Bytes output = expected_conversion(input).cbm;
    write_bytes(scratch.path / "in.bmp", input);
    ProcessOptions options;
    const long limit = GetParam().bytes + (GetParam().from_output_size ? static_cast<long>(output.size()) : 0);
    options.file_size_limit = limit;

    if (limit >= static_cast<long>(output.size())) {
        EXPECT_EQ(convert("in.bmp", options).exit_status, 0);
        EXPECT_EQ(read_bytes(scratch.path / "in.cbm"), output);
        return;
    }
    const std::string what = "limit " + std::to_string(limit);
    expect_silent_exit(convert("in.bmp", options), write_failed, what);
    EXPECT_EQ(entries_of(scratch.path), (std::vector<std::string>{"in.bmp"}));

    const Bytes earlier(50'000, 0xE5);
    write_bytes(scratch.path / "in.cbm", earlier);
    expect_silent_exit(convert("in.bmp", options), write_failed, what);
    EXPECT_EQ(read_bytes(scratch.path / "in.cbm"), earlier);
    EXPECT_EQ(entries_of(scratch.path), (std::vector<std::string>{"in.bmp", "in.cbm"}));
}

INSTANTIATE_TEST_SUITE_P(Limits, FullDisk, testing::Values(
    DiskLimit{"NoByte", 0, false},
    DiskLimit{"OneByte", 1, false},
    DiskLimit{"HeaderOnly", 8, false},
    DiskLimit{"OneStdioBuffer", 4096, false},
    DiskLimit{"AllButTheLastByte", -1, true},
    DiskLimit{"ExactlyTheOutputSize", 0, true}),
    [](const auto& info) { return info.param.name; });

// Outside the tests nobody ignores SIGXFSZ or SIGPIPE for the converter: it
// does so itself, so a real file-size limit is a write failure like any
// other, and a reader that went away shows in the status without undoing a
// finished conversion.
TEST_F(Robustness, AFileSizeLimitWithItsSignalLeftFatalIsAWriteFailure)
{
    write_bytes(scratch.path / "in.bmp", make_bmp(standard_bmp(64, 64, striped_pixels(64, 64, 3, 11))));
    ProcessOptions options;
    options.file_size_limit = 1;
    options.ignore_file_size_signal = false;
    expect_silent_exit(convert("in.bmp", options), write_failed);
    EXPECT_EQ(entries_of(scratch.path), (std::vector<std::string>{"in.bmp"}));
}

// A length that cannot be printed ends with status 12, and the output stays,
// complete. With descriptor 1 closed, the first file the program opens
// would get it: the length must end up in neither the input nor the output.
struct UnprintableOutput {
    const char* name;
    StandardOutput standard_output;
};

void PrintTo(const UnprintableOutput& c, std::ostream* out) { *out << c.name; }

class LengthNotPrinted : public Robustness, public testing::WithParamInterface<UnprintableOutput> {};

TEST_P(LengthNotPrinted, EndsWithStatus12AndKeepsTheCompleteOutput)
{
    const Bytes input = make_bmp(standard_bmp(64, 64, striped_pixels(64, 64, 3, 11)));
    write_bytes(scratch.path / "in.bmp", input);
    ProcessOptions options;
    options.standard_output = GetParam().standard_output;
    const ProcessResult result = convert("in.bmp", options);
    EXPECT_EQ(result.exit_status, not_printed);
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(read_bytes(scratch.path / "in.bmp"), input);
    EXPECT_EQ(read_bytes(scratch.path / "in.cbm"), expected_conversion(input).cbm);
    EXPECT_EQ(entries_of(scratch.path), (std::vector<std::string>{"in.bmp", "in.cbm"}));
}

INSTANTIATE_TEST_SUITE_P(StandardOutputs, LengthNotPrinted, testing::Values(
    UnprintableOutput{"Closed", StandardOutput::closed},
    UnprintableOutput{"FullDevice", StandardOutput::full_device},
    UnprintableOutput{"ClosedPipe", StandardOutput::unread_pipe}),
    [](const auto& info) { return info.param.name; });

// 64 runs started at the same moment in one directory: 48 on inputs of their
// own and 16 on one shared input, all writing the same output. Each ends
// well, each output is whole and right, and no temporary file is left.
TEST_F(Robustness, SixtyFourConversionsAtOnceInOneDirectory)
{
    static constexpr int own_inputs = 48;
    static constexpr int shared_runs = 16;
    std::vector<std::string> inputs;
    std::vector<ExpectedConversion> outputs;
    std::vector<std::string> expected_entries;
    for (int i = 0; i <= own_inputs; ++i) {
        const std::string stem = i < own_inputs ? "in" + std::to_string(i) : "shared";
        const std::size_t run_length = 2 + static_cast<std::size_t>(i % 9);
        const Bytes bmp = make_bmp(standard_bmp(255, 255, striped_pixels(255, 255, run_length, 3 + i % 17, i)));
        write_bytes(scratch.path / (stem + ".bmp"), bmp);
        outputs.push_back(expected_conversion(bmp));
        expected_entries.push_back(stem + ".bmp");
        expected_entries.push_back(stem + ".cbm");
        for (int run = 0; run < (i < own_inputs ? 1 : shared_runs); ++run) {
            inputs.push_back(stem + ".bmp");
        }
    }
    std::sort(expected_entries.begin(), expected_entries.end());

    std::vector<ProcessResult> results;
    ASSERT_NO_FATAL_FAILURE(convert_at_once(scratch.path.string(), inputs, results));

    for (std::size_t i = 0; i < results.size(); ++i) {
        const ProcessResult& result = results[i];
        const std::size_t output = std::min<std::size_t>(i, own_inputs);
        EXPECT_EQ(result.exit_status, 0) << inputs[i];
        EXPECT_EQ(result.standard_output, outputs[output].printed) << inputs[i];
    }
    for (int i = 0; i <= own_inputs; ++i) {
        const std::string stem = i < own_inputs ? "in" + std::to_string(i) : "shared";
        EXPECT_EQ(read_bytes(scratch.path / (stem + ".cbm")), outputs[static_cast<std::size_t>(i)].cbm) << stem;
    }
    EXPECT_EQ(entries_of(scratch.path), expected_entries);
}

}  // namespace
