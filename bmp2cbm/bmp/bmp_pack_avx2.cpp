// pack_row on the AVX2 path: 32 pixels to a step, the rest of the row on
// the plain path.
#include <immintrin.h>

#include <cstring>

#include "bmp2cbm/base/code_path_internal.h"
#include "bmp2cbm/bmp/bmp_pack_internal.h"

namespace bmp2cbm {

namespace {

constexpr std::size_t step = 32;

// 32 pixels of 0 or 1 as 4 bytes: each group of 8 reversed, so that the
// first pixel of a group lands in the top bit of its byte, and each pixel's
// bit moved to the top of its byte, which movemask gathers.
BMP2CBM_AVX2 void pack_bits(const std::uint8_t* pixels, std::size_t steps, std::uint8_t* row)
{
    const __m256i reverse_groups = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8,
                                                    7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
    for (std::size_t s = 0; s < steps; ++s) {
        const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + s * step));
        const __m256i tops = _mm256_slli_epi16(_mm256_shuffle_epi8(in, reverse_groups), 7);
        const std::uint32_t bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(tops));
        std::memcpy(row + 4 * s, &bits, sizeof bits);  // little-endian, as every AVX2 processor is
    }
}

// 32 pixels below 16 as 16 bytes: each pair becomes 16 x first + second in
// a 16-bit lane, the lanes are packed to bytes, and the two halves of the
// result that hold them are put side by side.
BMP2CBM_AVX2 void pack_nibbles(const std::uint8_t* pixels, std::size_t steps, std::uint8_t* row)
{
    const __m256i weights = _mm256_set1_epi16(0x0110);  // 16 for the first byte of a pair, 1 for the second
    for (std::size_t s = 0; s < steps; ++s) {
        const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + s * step));
        const __m256i pairs = _mm256_maddubs_epi16(in, weights);
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(pairs, pairs), 0b1000);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 16 * s), _mm256_castsi256_si128(packed));
    }
}

}  // namespace

BMP2CBM_AVX2 void pack_row_avx2(const std::uint8_t* pixels, std::size_t width, unsigned bits, std::uint8_t* row)
{
    const std::size_t steps = width / step;
    bits == 1 ? pack_bits(pixels, steps, row) : pack_nibbles(pixels, steps, row);
    const std::size_t done = steps * step;
    pack_row_plain(pixels + done, width - done, bits, row + done * bits / 8);
}

}  // namespace bmp2cbm
