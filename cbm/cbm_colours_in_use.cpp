// Finding the indices a picture uses, when its runs are not at hand.
#include "cbm/cbm_scan.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

void mark_colours(std::span<const std::uint8_t> pixels, ColoursInUse& in_use)
{
    // The loop waits on its stores; unrolled, it spends fewer instructions
    // on counting.
#pragma GCC unroll 8
    for (const std::uint8_t index : pixels) {
        in_use[index] = true;
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The indices found so far as a set of 256 bits, bit i % 8 of byte i / 8,
// loaded for lookups: its first and its last 16 bytes, each in both halves
// of a register.
struct BitSet {
    alignas(16) std::array<std::uint8_t, 32> bytes{};
    __m256i low{};
    __m256i high{};
};

__attribute__((target("avx2,popcnt,bmi"))) void add_to_set(std::span<const std::uint8_t> pixels, ColoursInUse& in_use,
                                                BitSet& set)
{
    for (const std::uint8_t index : pixels) {
        in_use[index] = true;
        set.bytes[index / 8] = static_cast<std::uint8_t>(set.bytes[index / 8] | 1u << (index % 8));
    }
    set.low = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(set.bytes.data())));
    set.high = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(set.bytes.data() + 16)));
}

// True when every one of 32 pixels is in the set: each pixel looks up its
// byte of the set (the low or the high table, by bit 7 of the pixel) and
// its bit within that byte.
__attribute__((target("avx2,popcnt,bmi"))) bool all_in_set(__m256i pixels, const BitSet& set)
{
    const __m256i byte_of_set = _mm256_and_si256(_mm256_srli_epi16(pixels, 3), _mm256_set1_epi8(0x1F));
    const __m256i from_low = _mm256_shuffle_epi8(set.low, byte_of_set);
    const __m256i from_high = _mm256_shuffle_epi8(set.high, byte_of_set);
    // byte_of_set is below 32, so shifting it left by 3 moves its bit 4 to
    // bit 7, which picks the table, without carrying into the next byte.
    const __m256i set_byte = _mm256_blendv_epi8(from_low, from_high, _mm256_slli_epi16(byte_of_set, 3));
    const __m256i bit_of_byte = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128,
                                                 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m256i bit = _mm256_shuffle_epi8(bit_of_byte, _mm256_and_si256(pixels, _mm256_set1_epi8(7)));
    const __m256i missing = _mm256_andnot_si256(set_byte, bit);
    return _mm256_testz_si256(missing, missing) != 0;
}

// Most blocks of 32 pixels hold only indices seen before: one lookup in the
// set shows it, and only the others are marked pixel by pixel.
__attribute__((target("avx2,popcnt,bmi"))) void mark_colours_avx2(std::span<const std::uint8_t> pixels,
                                                       ColoursInUse& in_use)
{
    BitSet set;
    add_to_set({}, in_use, set);
    constexpr std::size_t block = 32;
    std::size_t at = 0;
    for (; at + block <= pixels.size(); at += block) {
        const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels.data() + at));
        if (!all_in_set(here, set)) {
            add_to_set(pixels.subspan(at, block), in_use, set);
        }
    }
    mark_colours(pixels.subspan(at), in_use);
}
#endif

}  // namespace

ColoursInUse find_colours_in_use(VectorPath path, std::span<const std::uint8_t> pixels)
{
    ColoursInUse in_use{};
#if defined(__x86_64__) && defined(__GNUC__)
    if (path == VECTOR_AVX2) {
        mark_colours_avx2(pixels, in_use);
        return in_use;
    }
#else
    (void)path;
#endif
    mark_colours(pixels, in_use);
    return in_use;
}
