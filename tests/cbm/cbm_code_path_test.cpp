// The scan of runs and the encoder give the same on the plain and the AVX2
// path, and the plain scan gives what counting the runs one pixel at a time
// gives.
#include <gtest/gtest.h>

#include <set>

#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/cbm/cbm_runs_internal.h"
#include "support/bmp_builder.h"
#include "support/bytes.h"
#include "support/code_paths.h"
#include "support/print_reason.h"

using namespace bmp2cbm;

namespace {

// The indices marked in use, in ascending order.
std::set<std::uint8_t> indices_in(const ColoursInUse& in_use)
{
    std::set<std::uint8_t> indices;
    for (std::size_t index = 0; index < in_use.size(); ++index) {
        if (in_use[index]) {
            indices.insert(static_cast<std::uint8_t>(index));
        }
    }
    return indices;
}

TEST(ScanRuns, PlainScanCountsTheRunsOfAtMost255AndKeepsThemWhenNoLongerThanThePixels)
{
    for (const PixelBlock& block : code_path_pixel_blocks()) {
        SCOPED_TRACE(block.name);
        // The expected runs come from literal_runs, so the plain scan is held to a separate count
        // and not to itself.
        const Bytes runs = literal_runs(block.pixels);
        const PixelRuns scan = scan_runs_plain(block.pixels);
        // run_bytes is the full length even when the runs are dropped: pixels 1 2 1 2 make four
        // runs, so it is 8 while runs stays empty. Pixels 5 5 6 6 make 4 bytes for 4 pixels, and
        // the tie keeps them.
        EXPECT_EQ(scan.run_bytes, runs.size());
        EXPECT_EQ(scan.runs, runs.size() <= block.pixels.size() ? runs : Bytes{});
        EXPECT_EQ(indices_in(scan.in_use), std::set<std::uint8_t>(block.pixels.begin(), block.pixels.end()));
    }
}

class BothPaths : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so no test of this fixture asks
        // for the AVX2 path where it is not available.
        if (!code_path_available(CodePath::avx2)) {
            GTEST_SKIP() << "this build or processor has no AVX2 path";
        }
    }
};

TEST_F(BothPaths, ScanTheSameRunsAndIndices)
{
    for (const PixelBlock& block : code_path_pixel_blocks()) {
        SCOPED_TRACE(block.name);
        const PixelRuns plain = scan_runs(block.pixels, CodePath::plain);
        const PixelRuns avx2 = scan_runs(block.pixels, CodePath::avx2);
        EXPECT_EQ(avx2.run_bytes, plain.run_bytes);
        EXPECT_EQ(avx2.runs, plain.runs);
        EXPECT_EQ(avx2.in_use, plain.in_use);
    }
}

// reason has no initial value, so it must be set before it is read; encoded does so.
struct Encoded {
    Reason reason;
    std::uint32_t length = 0;
    CbmImage cbm;
};

// Hands the reason back unchecked, so that a block the encoder refuses is compared between the
// paths like one it takes.
Encoded encoded(const IndexedImage& image, CodePath path)
{
    Encoded result;
    result.reason = encode_cbm(image, result.cbm, result.length, path);
    return result;
}

TEST_F(BothPaths, EncodeTheSameRecord)
{
    for (const PixelBlock& block : code_path_pixel_blocks()) {
        SCOPED_TRACE(block.name);
        // The width holds at most 65535. A longer block would wrap, its size would no longer match
        // its pixels, and both paths would refuse it alike, leaving nothing compared.
        const IndexedImage image = indexed_image(static_cast<std::uint16_t>(block.pixels.size()), 1, block.pixels);
        const Encoded plain = encoded(image, CodePath::plain);
        const Encoded avx2 = encoded(image, CodePath::avx2);
        EXPECT_EQ(avx2.reason, plain.reason);
        EXPECT_EQ(avx2.length, plain.length);
        EXPECT_EQ(avx2.cbm.width, plain.cbm.width);
        EXPECT_EQ(avx2.cbm.height, plain.cbm.height);
        EXPECT_EQ(avx2.cbm.colour_count, plain.cbm.colour_count);
        EXPECT_EQ(avx2.cbm.palette, plain.cbm.palette);
        EXPECT_EQ(avx2.cbm.data, plain.cbm.data);
        EXPECT_EQ(avx2.cbm.data_length, plain.cbm.data_length);
    }
}

}  // namespace
