// Finding where stretches of equal pixels start, 64 pixels to a word, and
// how many runs beyond one the long stretches take.
#include <algorithm>
#include <bit>

#include "bmp2cbm/cbm/cbm_format.h"
#include "bmp2cbm/cbm/cbm_runs_internal.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace bmp2cbm {

namespace {

// Word w of the stretch starts, one pixel at a time; adds the starts found
// to stretches.
StartWord plain_start_word(std::span<const std::uint8_t> pixels, std::size_t w, std::size_t& stretches)
{
    const std::size_t first = w * pixels_per_start_word;
    const std::size_t last = std::min(first + pixels_per_start_word, pixels.size());
    StartWord word = 0;
    for (std::size_t at = first; at < last; ++at) {
        const bool starts = at == 0 || pixels[at] != pixels[at - 1];
        word |= StartWord{starts} << (at - first);
        stretches += starts;
    }
    return word;
}

// The 8 pixels from at on as one number, pixel k in byte k from the low end.
std::uint64_t eight_pixels(const std::uint8_t* at)
{
    std::uint64_t value = 0;
    for (std::size_t k = 8; k-- > 0;) {
        value = value << 8 | at[k];
    }
    return value;
}

// Bit k set for each byte k of x that is not zero: each byte's bits are
// folded into its lowest one, and one multiplication gathers those eight
// bits, without carries, in the top byte.
std::uint32_t nonzero_bytes(std::uint64_t x)
{
    x |= x >> 4;
    x |= x >> 2;
    x |= x >> 1;
    x &= 0x0101010101010101;
    return static_cast<std::uint32_t>(x * 0x0102040810204080 >> 56);
}

// A full word but the first, 8 pixels at a time: a pixel starts a stretch
// where it differs from the pixel before it.
StartWord plain_full_start_word(const std::uint8_t* word_pixels)
{
    StartWord word = 0;
    for (std::size_t k = 0; k < pixels_per_start_word; k += 8) {
        const std::uint8_t* const at = word_pixels + k;
        word |= StartWord{nonzero_bytes(eight_pixels(at) ^ eight_pixels(at - 1))} << k;
    }
    return word;
}

// The first word and a partial last one pixel by pixel, as they would read
// outside the pixels.
std::size_t find_stretch_starts_plain(std::span<const std::uint8_t> pixels, StretchStarts& starts)
{
    const std::size_t words = start_words_for(pixels.size());
    const std::size_t full_words = pixels.size() / pixels_per_start_word;
    if (words == 0) {
        return 0;
    }
    std::size_t stretches = 0;
    starts[0] = plain_start_word(pixels, 0, stretches);
    std::size_t w = 1;
    for (; w < full_words; ++w) {
        starts[w] = plain_full_start_word(pixels.data() + w * pixels_per_start_word);
        stretches += static_cast<std::size_t>(std::popcount(starts[w]));
    }
    for (; w < words; ++w) {
        starts[w] = plain_start_word(pixels, w, stretches);
    }
    return stretches;
}

#if defined(__x86_64__) && defined(__GNUC__)
// One bit for each of 32 pixels from at on that equals the pixel before it.
__attribute__((target("avx2,popcnt,bmi"))) std::uint32_t same_as_before_avx2(const std::uint8_t* at)
{
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 1));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(here, before)));
}

// Every full word but the first from two comparisons of 32 pixels with the
// 32 before them, shifted by one; the first word and a partial last one the
// plain way, as they would read outside the pixels.
__attribute__((target("avx2,popcnt,bmi"))) std::size_t
find_stretch_starts_avx2(std::span<const std::uint8_t> pixels, StretchStarts& starts)
{
    const std::size_t words = start_words_for(pixels.size());
    const std::size_t full_words = pixels.size() / pixels_per_start_word;
    if (words == 0) {
        return 0;
    }
    std::size_t stretches = 0;
    starts[0] = plain_start_word(pixels, 0, stretches);
    std::size_t w = 1;
    for (; w < full_words; ++w) {
        const std::uint8_t* const at = pixels.data() + w * pixels_per_start_word;
        const StartWord word = ~(StartWord{same_as_before_avx2(at + 32)} << 32 | same_as_before_avx2(at));
        starts[w] = word;
        stretches += static_cast<std::size_t>(std::popcount(word));
    }
    for (; w < words; ++w) {
        starts[w] = plain_start_word(pixels, w, stretches);
    }
    return stretches;
}
#endif

// Runs beyond the first that a stretch of length pixels takes.
std::size_t extra_runs(std::size_t length)
{
    return length > cbm_max_run ? (length - 1) / cbm_max_run : 0;
}

}  // namespace

std::size_t find_stretch_starts(VectorPath path, std::span<const std::uint8_t> pixels, StretchStarts& starts)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (path == VECTOR_AVX2) {
        return find_stretch_starts_avx2(pixels, starts);
    }
#else
    (void)path;
#endif
    return find_stretch_starts_plain(pixels, starts);
}

// A stretch of more than 255 pixels covers whole words without a start; any
// stretch that covers none is shorter than 64 pixels. So only the stretches
// across each group of empty words are measured: from the last start before
// the group (word 0 holds pixel 0's start, so there is one) to the first
// start behind it, or to the end.
std::size_t count_extra_runs(const StretchStarts& starts, std::size_t count)
{
    const std::size_t words = start_words_for(count);
    const StartWord* const word = starts.data();
    std::size_t extra = 0;
    std::size_t w = 0;
    while (w < words) {
        if (word[w] != 0) {
            ++w;
            continue;
        }
        const std::size_t first_empty = w;
        while (w < words && word[w] == 0) {
            ++w;
        }
        const std::size_t stretch_start = first_empty * pixels_per_start_word - 1 -
                                          static_cast<std::size_t>(std::countl_zero(word[first_empty - 1]));
        const std::size_t stretch_end =
            w < words ? w * pixels_per_start_word + static_cast<std::size_t>(std::countr_zero(word[w])) : count;
        extra += extra_runs(stretch_end - stretch_start);
    }
    return extra;
}

}  // namespace bmp2cbm
