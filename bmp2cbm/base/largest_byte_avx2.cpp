// largest_byte on the AVX2 path: 64 bytes to a turn into two running maxima.
#include <immintrin.h>

#include <algorithm>

#include "bmp2cbm/base/code_path_internal.h"
#include "bmp2cbm/base/largest_byte_internal.h"

namespace bmp2cbm {

BMP2CBM_AVX2 std::uint8_t largest_byte_avx2(std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t block = 64;
    __m256i first = _mm256_setzero_si256();
    __m256i second = _mm256_setzero_si256();
    std::size_t at = 0;
    // Stops while fewer than 64 bytes remain, so no load reads past the span.
    for (; at + block <= bytes.size(); at += block) {
        const auto* const in = reinterpret_cast<const __m256i*>(bytes.data() + at);
        first = _mm256_max_epu8(first, _mm256_loadu_si256(in));
        second = _mm256_max_epu8(second, _mm256_loadu_si256(in + 1));
    }
    // The aligned store below needs an address that is a multiple of 32.
    alignas(32) std::uint8_t lanes[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), _mm256_max_epu8(first, second));
    // 130 bytes take two turns and leave 2 for the second scan; an empty span gives 0 from both.
    return std::max(largest_byte_plain(lanes), largest_byte_plain(bytes.subspan(at)));
}

}  // namespace bmp2cbm
