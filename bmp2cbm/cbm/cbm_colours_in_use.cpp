// Finding the indices a picture uses: among its pixels, when only the
// palette is stored, or among its runs (the first byte of each pair).
#include "bmp2cbm/cbm/cbm_runs_internal.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace bmp2cbm {

namespace {

// Every step-th byte from the first on is an index.
void mark_colours(std::span<const std::uint8_t> bytes, std::size_t step, ColoursInUse& in_use)
{
    // The loop waits on its stores; unrolled, it spends fewer instructions
    // on counting.
#pragma GCC unroll 8
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        in_use[bytes[at]] = true;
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

__attribute__((target("avx2,popcnt,bmi"))) void add_to_set(std::span<const std::uint8_t> bytes, std::size_t step,
                                                           ColoursInUse& in_use, BitSet& set)
{
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        const std::uint8_t index = bytes[at];
        in_use[index] = true;
        set.bytes[index / 8] = static_cast<std::uint8_t>(set.bytes[index / 8] | 1u << (index % 8));
    }
    set.low = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(set.bytes.data())));
    set.high = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(set.bytes.data() + 16)));
}

// The bytes of 32 that lanes selects and the set lacks, as set bits: each
// byte looks up its byte of the set (the low or the high table, by its bit
// 7) and its bit within that byte.
__attribute__((target("avx2,popcnt,bmi"))) __m256i missing_from_set(__m256i bytes, __m256i lanes,
                                                                    const BitSet& set)
{
    const __m256i byte_of_set = _mm256_and_si256(_mm256_srli_epi16(bytes, 3), _mm256_set1_epi8(0x1F));
    const __m256i from_low = _mm256_shuffle_epi8(set.low, byte_of_set);
    const __m256i from_high = _mm256_shuffle_epi8(set.high, byte_of_set);
    // byte_of_set is below 32, so shifting it left by 3 moves its bit 4 to
    // bit 7, which picks the table, without carrying into the next byte.
    const __m256i set_byte = _mm256_blendv_epi8(from_low, from_high, _mm256_slli_epi16(byte_of_set, 3));
    const __m256i bit_of_byte = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128,
                                                 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m256i bit = _mm256_shuffle_epi8(bit_of_byte, _mm256_and_si256(bytes, _mm256_set1_epi8(7)));
    return _mm256_and_si256(_mm256_andnot_si256(set_byte, bit), lanes);
}

// Most blocks of 64 bytes hold only indices seen before: one lookup in the
// set shows it, and only the others are marked index by index. step is 1
// or 2; a block holds whole pairs.
__attribute__((target("avx2,popcnt,bmi"))) void mark_colours_avx2(std::span<const std::uint8_t> bytes,
                                                                  std::size_t step, ColoursInUse& in_use)
{
    BitSet set;
    add_to_set({}, step, in_use, set);
    const __m256i lanes = step == 1 ? _mm256_set1_epi8(-1) : _mm256_set1_epi16(0x00FF);
    constexpr std::size_t block = 64;
    std::size_t at = 0;
    for (; at + block <= bytes.size(); at += block) {
        const auto* const here = reinterpret_cast<const __m256i*>(bytes.data() + at);
        const __m256i missing = _mm256_or_si256(missing_from_set(_mm256_loadu_si256(here), lanes, set),
                                                missing_from_set(_mm256_loadu_si256(here + 1), lanes, set));
        if (_mm256_testz_si256(missing, missing) == 0) {
            add_to_set(bytes.subspan(at, block), step, in_use, set);
        }
    }
    mark_colours(bytes.subspan(at), step, in_use);
}
#endif

ColoursInUse find_colours(VectorPath path, std::span<const std::uint8_t> bytes, std::size_t step)
{
    ColoursInUse in_use{};
#if defined(__x86_64__) && defined(__GNUC__)
    if (path == VECTOR_AVX2) {
        mark_colours_avx2(bytes, step, in_use);
        return in_use;
    }
#else
    (void)path;
#endif
    mark_colours(bytes, step, in_use);
    return in_use;
}

}  // namespace

ColoursInUse find_colours_in_use(VectorPath path, std::span<const std::uint8_t> pixels)
{
    return find_colours(path, pixels, 1);
}

ColoursInUse find_colours_in_runs(VectorPath path, std::span<const std::uint8_t> runs)
{
    return find_colours(path, runs, 2);
}

}  // namespace bmp2cbm
