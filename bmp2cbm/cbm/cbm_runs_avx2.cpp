// The runs of a picture on the AVX2 path, 64 pixels to a step.
//
// The pixels are read once into one bit per pixel, set where a stretch of
// equal pixels starts (the first pixel, and each that differs from the one
// before it). The rest follows from those bits:
//   - when there are no more stretches than half the pixels, the runs may be
//     stored: they are written stretch by stretch, the long ones split, and
//     the indices in use are read off the runs;
//   - otherwise they take more bytes than the pixels (a stretch is at least
//     one run): they are only counted, one per stretch and more for
//     stretches over 255 pixels, and the pixels are scanned for the indices
//     in use.
// The indices in use are gathered in a 256-bit set that 64 indices at a
// time are looked up in: most blocks hold only indices seen before.
//
// The scans of the pixels and of the runs stay out of line (noinline):
// inlined into scan_runs_avx2 together, they cost more instructions.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <memory>

#include "bmp2cbm/base/code_path_internal.h"
#include "bmp2cbm/cbm/cbm_format.h"
#include "bmp2cbm/cbm/cbm_runs_internal.h"

namespace bmp2cbm {

namespace {

using StartWord = std::uint64_t;
constexpr std::size_t pixels_per_word = 64;

// Bit k of word w is set when pixel 64 w + k starts a stretch. Room for the
// largest picture.
using StretchStarts = std::array<StartWord, (max_pixel_count + pixels_per_word - 1) / pixels_per_word>;

constexpr std::size_t words_for(std::size_t count) { return (count + pixels_per_word - 1) / pixels_per_word; }

// ---- Stretch starts ----

// Word w one pixel at a time, as the first word and a partial last one
// would read outside the pixels; adds the starts found to stretches.
BMP2CBM_AVX2 StartWord start_word_by_pixel(std::span<const std::uint8_t> pixels, std::size_t w,
                                         std::size_t& stretches)
{
    const std::size_t first = w * pixels_per_word;
    const std::size_t last = std::min(first + pixels_per_word, pixels.size());
    StartWord word = 0;
    for (std::size_t at = first; at < last; ++at) {
        const bool starts = at == 0 || pixels[at] != pixels[at - 1];
        word |= StartWord{starts} << (at - first);
        stretches += starts;
    }
    return word;
}

// One bit for each of 32 pixels from at on that equals the pixel before it.
BMP2CBM_AVX2 std::uint32_t same_as_before(const std::uint8_t* at)
{
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 1));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(here, before)));
}

// Fills the words of starts that cover pixels; returns the number of
// stretches, the bits set. Every full word but the first comes from two
// comparisons of 32 pixels with the 32 before them.
[[gnu::noinline]] BMP2CBM_AVX2 std::size_t find_stretch_starts(std::span<const std::uint8_t> pixels,
                                                             StretchStarts& starts)
{
    const std::size_t words = words_for(pixels.size());
    const std::size_t full_words = pixels.size() / pixels_per_word;
    if (words == 0) {
        return 0;
    }
    std::size_t stretches = 0;
    starts[0] = start_word_by_pixel(pixels, 0, stretches);
    std::size_t w = 1;
    for (; w < full_words; ++w) {
        const std::uint8_t* const at = pixels.data() + w * pixels_per_word;
        const StartWord word = ~(StartWord{same_as_before(at + 32)} << 32 | same_as_before(at));
        starts[w] = word;
        stretches += static_cast<std::size_t>(std::popcount(word));
    }
    for (; w < words; ++w) {
        starts[w] = start_word_by_pixel(pixels, w, stretches);
    }
    return stretches;
}

// Runs beyond the first that a stretch of length pixels takes.
BMP2CBM_AVX2 std::size_t extra_runs(std::size_t length)
{
    return length > cbm_max_run ? (length - 1) / cbm_max_run : 0;
}

// The runs that stretches of more than 255 pixels take beyond one each. Such
// a stretch covers whole words without a start, so only the stretches across
// each group of empty words are measured: from the last start before the
// group (word 0 holds pixel 0's start, so there is one) to the first start
// behind it, or to the end.
[[gnu::noinline]] BMP2CBM_AVX2 std::size_t count_extra_runs(const StretchStarts& starts, std::size_t count)
{
    const std::size_t words = words_for(count);
    std::size_t extra = 0;
    std::size_t w = 0;
    while (w < words) {
        if (starts[w] != 0) {
            ++w;
            continue;
        }
        const std::size_t first_empty = w;
        while (w < words && starts[w] == 0) {
            ++w;
        }
        const std::size_t stretch_start = first_empty * pixels_per_word - 1 -
                                          static_cast<std::size_t>(std::countl_zero(starts[first_empty - 1]));
        const std::size_t stretch_end =
            w < words ? w * pixels_per_word + static_cast<std::size_t>(std::countr_zero(starts[w])) : count;
        extra += extra_runs(stretch_end - stretch_start);
    }
    return extra;
}

// ---- Writing the runs ----

// Runs are written into a block on the stack, which is appended to the run
// data whenever it has less room left than one block of 128 pixels can
// need: so the data is never zero-filled, and a run costs two stores. A
// block ends at most 128 stretches, of which only the first can be long.
constexpr std::size_t pixels_per_block = 2 * pixels_per_word;
constexpr std::size_t run_chunk_size = 2048;
constexpr std::size_t most_run_bytes_per_block = 2 * (pixels_per_block + max_pixel_count / cbm_max_run + 1);

// Writes the runs of a stretch of more than 255 pixels at out; returns their end.
[[gnu::noinline]] BMP2CBM_AVX2 std::uint8_t* put_long_stretch(std::uint8_t* out, std::uint8_t value,
                                                             std::size_t length)
{
    for (; length > cbm_max_run; length -= cbm_max_run) {
        *out++ = value;
        *out++ = static_cast<std::uint8_t>(cbm_max_run);
    }
    *out++ = value;
    *out++ = static_cast<std::uint8_t>(length);
    return out;
}

// Where the runs go and where the stretch that is still open began.
struct RunWriter {
    std::uint8_t* out;
    const std::uint8_t* stretch;
};

// Ends the open stretch at next, which may make it long.
[[gnu::always_inline]] inline BMP2CBM_AVX2 void end_stretch(RunWriter& writer, const std::uint8_t* next)
{
    const std::uint8_t value = *writer.stretch;
    const auto length = static_cast<std::size_t>(next - writer.stretch);
    if (length > cbm_max_run) [[unlikely]] {
        writer.out = put_long_stretch(writer.out, value, length);
    } else {
        writer.out[0] = value;
        writer.out[1] = static_cast<std::uint8_t>(length);
        writer.out += 2;
    }
    writer.stretch = next;
}

// Ends a stretch that began in the same block at next: it is shorter than
// 256 pixels.
[[gnu::always_inline]] inline BMP2CBM_AVX2 void end_short_stretch(RunWriter& writer, const std::uint8_t* next)
{
    writer.out[0] = *writer.stretch;
    writer.out[1] = static_cast<std::uint8_t>(next - writer.stretch);
    writer.out += 2;
    writer.stretch = next;
}

// Ends a stretch at each start of word, which covers the pixels from
// word_pixels on; each of these stretches began in the same block. Two
// starts to a turn, which lets the compiler keep both in registers.
[[gnu::always_inline]] inline BMP2CBM_AVX2 void end_short_stretches(RunWriter& writer, StartWord word,
                                                                    const std::uint8_t* word_pixels)
{
    while (word != 0) {
        end_short_stretch(writer, word_pixels + std::countr_zero(word));
        word &= word - 1;
        if (word == 0) {
            break;
        }
        end_short_stretch(writer, word_pixels + std::countr_zero(word));
        word &= word - 1;
    }
}

// Appends the runs to runs. Each start but pixel 0's ends the stretch
// before it. The pixels are taken in blocks of two words: only a block's
// first start can end a stretch that began before the block, so only that
// one may need splitting; blocks without a start cost a test each.
BMP2CBM_AVX2 void write_runs(std::span<const std::uint8_t> pixels, const StretchStarts& starts,
                             std::vector<std::uint8_t>& runs)
{
    if (pixels.empty()) {
        return;
    }
    std::array<std::uint8_t, run_chunk_size> chunk;
    std::uint8_t* const chunk_full = chunk.data() + run_chunk_size - most_run_bytes_per_block;
    RunWriter writer{chunk.data(), pixels.data()};
    const std::size_t words = words_for(pixels.size());
    for (std::size_t w = 0; w < words; w += 2) {
        StartWord low = w == 0 ? starts[0] & ~StartWord{1} : starts[w];
        StartWord high = w + 1 < words ? starts[w + 1] : 0;
        if ((low | high) == 0) {
            continue;
        }
        const std::uint8_t* const block_pixels = pixels.data() + w * pixels_per_word;
        if (low != 0) {
            end_stretch(writer, block_pixels + std::countr_zero(low));
            low &= low - 1;
        } else {
            end_stretch(writer, block_pixels + pixels_per_word + std::countr_zero(high));
            high &= high - 1;
        }
        end_short_stretches(writer, low, block_pixels);
        end_short_stretches(writer, high, block_pixels + pixels_per_word);
        if (writer.out > chunk_full) {
            runs.insert(runs.end(), chunk.data(), writer.out);
            writer.out = chunk.data();
        }
    }
    end_stretch(writer, pixels.data() + pixels.size());
    runs.insert(runs.end(), chunk.data(), writer.out);
}

// ---- The indices in use ----

// The indices found so far as a set of 256 bits, bit i % 8 of byte i / 8,
// loaded for lookups: its first and its last 16 bytes, each in both halves
// of a register.
struct IndexSet {
    alignas(16) std::array<std::uint8_t, 32> bytes{};
    __m256i low{};
    __m256i high{};
};

// Every step-th byte of bytes from the first on is an index.
BMP2CBM_AVX2 void add_to_set(std::span<const std::uint8_t> bytes, std::size_t step, ColoursInUse& in_use,
                             IndexSet& set)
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
BMP2CBM_AVX2 __m256i missing_from_set(__m256i bytes, __m256i lanes, const IndexSet& set)
{
    const __m256i byte_of_set = _mm256_and_si256(_mm256_srli_epi16(bytes, 3), _mm256_set1_epi8(0x1F));
    const __m256i from_low = _mm256_shuffle_epi8(set.low, byte_of_set);
    const __m256i from_high = _mm256_shuffle_epi8(set.high, byte_of_set);
    // byte_of_set is below 32, so shifting it left by 3 moves its bit 4 to
    // bit 7, which picks the table, without carrying into the next byte.
    const __m256i set_byte = _mm256_blendv_epi8(from_low, from_high, _mm256_slli_epi16(byte_of_set, 3));
    const __m256i bit_of_byte = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4,
                                                 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m256i bit = _mm256_shuffle_epi8(bit_of_byte, _mm256_and_si256(bytes, _mm256_set1_epi8(7)));
    return _mm256_and_si256(_mm256_andnot_si256(set_byte, bit), lanes);
}

// The indices among every step-th byte of bytes, step 1 (pixels) or 2 (the
// index bytes of runs). One lookup in the set tells whether a block of 64
// bytes holds an index not seen before; only such blocks are marked index by
// index. A block holds whole pairs.
template <std::size_t step>
[[gnu::noinline]] BMP2CBM_AVX2 ColoursInUse find_colours(std::span<const std::uint8_t> bytes)
{
    ColoursInUse in_use{};
    IndexSet set;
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
    for (; at < bytes.size(); at += step) {
        in_use[bytes[at]] = true;
    }
    return in_use;
}

}  // namespace

BMP2CBM_AVX2 PixelRuns scan_runs_avx2(std::span<const std::uint8_t> pixels)
{
    // On the heap, where the loader's freed blocks are: fresh stack pages
    // cost more than the allocation.
    const auto starts = std::make_unique_for_overwrite<StretchStarts>();
    const std::size_t stretches = find_stretch_starts(pixels, *starts);
    PixelRuns scan;
    if (2 * stretches <= pixels.size()) {
        scan.runs.reserve(2 * stretches);
        write_runs(pixels, *starts, scan.runs);
        scan.in_use = find_colours<2>(scan.runs);
        scan.run_bytes = scan.runs.size();
        if (scan.run_bytes > pixels.size()) {
            scan.runs = {};  // the splits of long stretches made them too many
        }
    } else {
        scan.run_bytes = 2 * (stretches + count_extra_runs(*starts, pixels.size()));
        scan.in_use = find_colours<1>(pixels);
    }
    return scan;
}

}  // namespace bmp2cbm
