#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bmp2cbm/base/code_path_internal.h"
#include "bmp2cbm/base/largest_byte_internal.h"
#include "support/bytes.h"
#include "support/code_paths.h"

using namespace bmp2cbm;

namespace {

// Blocks of every length around the 64 bytes the AVX2 loop takes at a
// time, with the largest byte at the front, in the middle, at the end, or
// in the part behind the last whole block, on every path.
TEST(LargestByte, IsFoundWhereverItLiesOnEveryPath)
{
    for (const std::size_t size : {0, 1, 31, 32, 63, 64, 65, 127, 128, 129, 320, 1000}) {
        for (const std::size_t at : {std::size_t{0}, size / 2, size - 1, size - size % 64}) {
            for (const std::uint8_t largest : {1, 127, 128, 200, 255}) {
                Bytes bytes(size);
                for (std::size_t i = 0; i < size; ++i) {
                    bytes[i] = static_cast<std::uint8_t>(i * 7 % largest);
                }
                if (at < size) {
                    bytes[at] = largest;
                }
                const std::uint8_t expected = size == 0 ? 0 : *std::max_element(bytes.begin(), bytes.end());
                for (const CodePath path : available_code_paths()) {
                    EXPECT_EQ(largest_byte(bytes, path), expected)
                        << code_path_name(path) << ", size " << size << ", at " << at;
                }
            }
        }
    }
}

TEST(LargestByte, IsTheSameOnThePlainAndTheAvx2Path)
{
    if (!code_path_available(CodePath::avx2)) {
        GTEST_SKIP() << "this build or processor has no AVX2 path";
    }
    for (const PixelBlock& block : code_path_pixel_blocks()) {
        const std::uint8_t plain = largest_byte(block.pixels, CodePath::plain);
        EXPECT_EQ(largest_byte(block.pixels, CodePath::avx2), plain) << block.name;
    }
}

// The plain path is always there, the AVX2 one only in a build with vector
// code, and the stages take the fastest one.
TEST(CodePaths, ThePlainOneAlwaysRunsAndTheFastestIsTaken)
{
    EXPECT_TRUE(code_path_available(CodePath::plain));
    if constexpr (!vector_code_built) {
        EXPECT_FALSE(code_path_available(CodePath::avx2));
    }
    EXPECT_EQ(code_path(), code_path_available(CodePath::avx2) ? CodePath::avx2 : CodePath::plain);
}

}  // namespace
