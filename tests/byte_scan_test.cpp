#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bmp2cbm/base/largest_byte_internal.h"

using namespace bmp2cbm;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Blocks of every length around the 64 bytes the AVX2 loop takes at a
// time, with the largest byte at the front, in the middle, at the end, or
// in the part behind the last whole block.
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
                for (const VectorPath path : available_vector_paths()) {
                    EXPECT_EQ(largest_byte(path, bytes), expected)
                        << vector_path_name(path) << ", size " << size << ", at " << at;
                }
            }
        }
    }
}

TEST(VectorPaths, ThePlainOneAlwaysRunsAndComesFirst)
{
    const std::vector<VectorPath> paths = available_vector_paths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), VECTOR_PLAIN);
    EXPECT_TRUE(std::find(paths.begin(), paths.end(), fastest_vector_path()) != paths.end());
}

}  // namespace
