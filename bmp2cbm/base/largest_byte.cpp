#include "bmp2cbm/base/largest_byte_internal.h"

#include <algorithm>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace bmp2cbm {

namespace {

std::uint8_t largest_byte_plain(std::span<const std::uint8_t> bytes)
{
    std::uint8_t largest = 0;
    for (const std::uint8_t byte : bytes) {
        largest = std::max(largest, byte);
    }
    return largest;
}

#if defined(__x86_64__) && defined(__GNUC__)
// 64 bytes to a turn into two running maxima, then the rest the plain way.
__attribute__((target("avx2"))) std::uint8_t largest_byte_avx2(std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t block = 64;
    __m256i first = _mm256_setzero_si256();
    __m256i second = _mm256_setzero_si256();
    std::size_t at = 0;
    for (; at + block <= bytes.size(); at += block) {
        const auto* const in = reinterpret_cast<const __m256i*>(bytes.data() + at);
        first = _mm256_max_epu8(first, _mm256_loadu_si256(in));
        second = _mm256_max_epu8(second, _mm256_loadu_si256(in + 1));
    }
    alignas(32) std::uint8_t lanes[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), _mm256_max_epu8(first, second));
    return std::max(largest_byte_plain(lanes), largest_byte_plain(bytes.subspan(at)));
}
#endif

}  // namespace

std::uint8_t largest_byte(VectorPath path, std::span<const std::uint8_t> bytes)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (path == VECTOR_AVX2) {
        return largest_byte_avx2(bytes);
    }
#else
    (void)path;
#endif
    return largest_byte_plain(bytes);
}

std::uint8_t largest_byte(std::span<const std::uint8_t> bytes)
{
    return largest_byte(fastest_vector_path(), bytes);
}

}  // namespace bmp2cbm
