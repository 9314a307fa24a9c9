// Packing rows into 1 or 4 bits a pixel, on every path: each pixel in its
// bits, the leftmost in the most significant ones, the last step filled
// with zeros, and nothing written past it.
#include <gtest/gtest.h>

#include <string>

#include "bmp2cbm/bmp/bmp_pack_internal.h"
#include "support/bytes.h"
#include "support/code_paths.h"

using namespace bmp2cbm;

namespace {

// Pixel x of a packed row, read bit by bit.
unsigned packed_pixel(const Bytes& row, std::size_t x, unsigned bits)
{
    const std::size_t bit = x * bits;
    return row[bit / 8] >> (8 - bits - bit % 8) & ((1u << bits) - 1);
}

// Widths around the 8 pixels of the plain step and the 32 of the AVX2 one,
// each pixel taken from the pattern and cut to bits.
TEST(PackRow, PutsEveryPixelInItsBitsOnEveryPath)
{
    constexpr std::uint8_t untouched = 0xA5;
    for (const unsigned bits : {1u, 4u}) {
        for (std::size_t width = 0; width <= 200; ++width) {
            Bytes pixels(width);
            for (std::size_t i = 0; i < width; ++i) {
                pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 3 + width) % (1u << bits));
            }
            const std::size_t packed_bytes = (width + 7) / 8 * bits;
            for (const CodePath path : available_code_paths()) {
                SCOPED_TRACE(testing::Message() << code_path_name(path) << ", " << bits << " bits, width " << width);
                Bytes row(packed_bytes + 8, untouched);
                pack_row(pixels.data(), width, bits, row.data(), path);
                for (std::size_t x = 0; x < width; ++x) {
                    ASSERT_EQ(packed_pixel(row, x, bits), pixels[x]) << "pixel " << x;
                }
                for (std::size_t x = width; x < packed_bytes * 8 / bits; ++x) {
                    ASSERT_EQ(packed_pixel(row, x, bits), 0u) << "filling at " << x;
                }
                for (std::size_t at = packed_bytes; at < row.size(); ++at) {
                    ASSERT_EQ(row[at], untouched) << "written past the last step, at " << at;
                }
            }
        }
    }
}

// The AVX2 path packs every stress block as the plain one does.
TEST(PackRow, IsTheSameOnThePlainAndTheAvx2Path)
{
    if (!code_path_available(CodePath::avx2)) {
        GTEST_SKIP() << "this build or processor has no AVX2 path";
    }
    for (const PixelBlock& block : code_path_pixel_blocks()) {
        for (const unsigned bits : {1u, 4u}) {
            Bytes pixels = block.pixels;
            for (std::uint8_t& pixel : pixels) {
                pixel = static_cast<std::uint8_t>(pixel % (1u << bits));
            }
            Bytes plain((pixels.size() + 7) / 8 * bits);
            Bytes avx2(plain.size());
            pack_row(pixels.data(), pixels.size(), bits, plain.data(), CodePath::plain);
            pack_row(pixels.data(), pixels.size(), bits, avx2.data(), CodePath::avx2);
            EXPECT_EQ(plain, avx2) << block.name << ", " << bits << " bits";
        }
    }
}

}  // namespace
