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
    CodePathChoice choice(CodePath::plain);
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
                    choice.use(path);
                    EXPECT_EQ(largest_byte(bytes), expected)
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
    CodePathChoice choice(CodePath::plain);
    for (const PixelBlock& block : code_path_pixel_blocks()) {
        choice.use(CodePath::plain);
        const std::uint8_t plain = largest_byte(block.pixels);
        choice.use(CodePath::avx2);
        EXPECT_EQ(largest_byte(block.pixels), plain) << block.name;
    }
}

TEST(CodePaths, ThePlainOneAlwaysRunsAndTheChoiceSticks)
{
    EXPECT_TRUE(code_path_available(CodePath::plain));
    if constexpr (!vector_code_built) {
        EXPECT_FALSE(code_path_available(CodePath::avx2));
    }
    // Unless a test chose another, the stages take the fastest path.
    EXPECT_EQ(code_path(), CodePathChoice::fastest());
    {
        CodePathChoice choice(CodePath::plain);
        EXPECT_EQ(code_path(), CodePath::plain);
        for (const CodePath path : available_code_paths()) {
            choice.use(path);
            EXPECT_EQ(code_path(), path) << code_path_name(path);
        }
    }
    EXPECT_EQ(code_path(), CodePathChoice::fastest());
}

}  // namespace
