// The two steps of the palette rule on the AVX2 path, 8 pixels to a step:
// their keys side by side, their words of the set gathered, and no
// branch per pixel but where a colour is new to the set. A step whose keys
// all repeat the last key of the step before, within a run, looks nothing
// up. The last pixels of a row, fewer than a step reads, are taken one at
// a time.
#include <immintrin.h>

#include <array>
#include <bit>
#include <cstddef>

#include "bmp2cbm/base/code_path_internal.h"
#include "bmp2cbm/base/colour_set_internal.h"

namespace bmp2cbm {

namespace {

constexpr std::size_t step = 8;
// A step reads 16 bytes at its first pixel and 16 at its fifth, 28 in
// all: it needs this many pixels of the row from its first one on.
constexpr std::size_t step_reach = 10;
static_assert(rgb_pixel_size * step_reach >= 4 * rgb_pixel_size + 16);

static_assert(offsetof(ColourWord, keys) == 0 && offsetof(ColourWord, rank_before) == 4 && sizeof(ColourWord) == 8,
              "the gathers read keys and rank_before 8 bytes apart");

// The keys of the 8 pixels from pixel on, one to a 32-bit lane.
template <bool bgr>
BMP2CBM_AVX2 __m256i keys_of_8(const std::uint8_t* pixel)
{
    // Pixels 0 to 3 in the low half, 4 to 7 in the high one, each half
    // holding its 12 bytes first.
    const __m256i bytes =
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel))),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel + 4 * rgb_pixel_size)), 1);
    // Each pixel to a lane of blue, green, red and 0, whatever the order
    // in which its samples are stored.
    const __m256i to_blue_green_red =
        bgr ? _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7,
                               8, -1, 9, 10, 11, -1)
            : _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1, 2, 1, 0, -1, 5, 4, 3, -1, 8, 7,
                               6, -1, 11, 10, 9, -1);
    const __m256i samples = _mm256_shuffle_epi8(bytes, to_blue_green_red);
    const __m256i reduced = _mm256_and_si256(_mm256_srli_epi32(samples, 2), _mm256_set1_epi32(0x3F3F3F));
    // blue + 64 x green and red as two 16-bit halves, then red x 4096 + the rest.
    const __m256i halves = _mm256_maddubs_epi16(reduced, _mm256_set1_epi32(0x00014001));
    return _mm256_madd_epi16(halves, _mm256_set1_epi32(0x10000001));
}

// The number of bits set in each 32-bit lane.
BMP2CBM_AVX2 __m256i lane_popcounts(__m256i v)
{
    const __m256i in_nibble = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0, 1, 1, 2, 1, 2, 2, 3,
                                               1, 2, 2, 3, 2, 3, 3, 4);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i low = _mm256_shuffle_epi8(in_nibble, _mm256_and_si256(v, nibble));
    const __m256i high = _mm256_shuffle_epi8(in_nibble, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
    const __m256i in_bytes = _mm256_add_epi8(low, high);
    return _mm256_madd_epi16(_mm256_maddubs_epi16(in_bytes, _mm256_set1_epi8(1)), _mm256_set1_epi16(1));
}

BMP2CBM_AVX2 const int* gather_base(const std::uint32_t& field) { return reinterpret_cast<const int*>(&field); }

// Whether each of the 8 keys is the last key of the step before: a run,
// whose colour needs no look-up.
BMP2CBM_AVX2 bool repeats_last_key(__m256i keys, __m256i last_key)
{
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(keys, last_key)) == -1;
}

// The last of 8 keys in every lane.
BMP2CBM_AVX2 __m256i last_key_of(__m256i keys) { return _mm256_permutevar8x32_epi32(keys, _mm256_set1_epi32(7)); }

// No key has its top bit set.
BMP2CBM_AVX2 __m256i no_key() { return _mm256_set1_epi32(-1); }

template <bool bgr>
BMP2CBM_AVX2 bool add_colours(const std::uint8_t* row, std::size_t width, ColourSet& set)
{
    const __m256i bit_in_word = _mm256_set1_epi32(keys_per_word - 1);
    __m256i last_key = no_key();
    std::size_t x = 0;
    for (; x + step_reach <= width; x += step) {
        const __m256i keys = keys_of_8<bgr>(row + rgb_pixel_size * x);
        if (repeats_last_key(keys, last_key)) {
            continue;
        }
        last_key = last_key_of(keys);
        const __m256i words = _mm256_i32gather_epi32(gather_base(set.words[0].keys),
                                                     _mm256_srli_epi32(keys, keys_per_word_bits), sizeof(ColourWord));
        const __m256i seen = _mm256_slli_epi32(_mm256_srlv_epi32(words, _mm256_and_si256(keys, bit_in_word)), 31);
        unsigned unseen = ~static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(seen))) & 0xFF;
        if (unseen != 0) {
            alignas(32) std::array<ColourKey, step> lane_keys;
            _mm256_store_si256(reinterpret_cast<__m256i*>(lane_keys.data()), keys);
            for (; unseen != 0; unseen &= unseen - 1) {
                if (!add_colour(set, lane_keys[static_cast<std::size_t>(std::countr_zero(unseen))])) {
                    return false;
                }
            }
        }
    }
    for (; x < width; ++x) {
        if (!add_colour(set, key_of<bgr>(samples_of(row + rgb_pixel_size * x)))) {
            return false;
        }
    }
    return true;
}

template <bool bgr>
BMP2CBM_AVX2 void write_indices(const std::uint8_t* row, std::size_t width, const ColourSet& set,
                                std::uint8_t* indices)
{
    const __m256i bit_in_word = _mm256_set1_epi32(keys_per_word - 1);
    const __m256i all_bits = _mm256_set1_epi32(-1);
    // Byte 0 of each lane, in order, into the low 8 bytes.
    const __m256i low_bytes = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8,
                                               12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i halves_together = _mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1);
    __m256i last_key = no_key();
    __m128i last_indices = _mm_setzero_si128();  // the last step's last index, 8 times
    std::size_t x = 0;
    for (; x + step_reach <= width; x += step) {
        const __m256i keys = keys_of_8<bgr>(row + rgb_pixel_size * x);
        if (repeats_last_key(keys, last_key)) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(indices + x), last_indices);
            continue;
        }
        last_key = last_key_of(keys);
        const __m256i word_numbers = _mm256_srli_epi32(keys, keys_per_word_bits);
        const __m256i words = _mm256_i32gather_epi32(gather_base(set.words[0].keys), word_numbers, sizeof(ColourWord));
        const __m256i before =
            _mm256_i32gather_epi32(gather_base(set.words[0].rank_before), word_numbers, sizeof(ColourWord));
        const __m256i below =
            _mm256_andnot_si256(_mm256_sllv_epi32(all_bits, _mm256_and_si256(keys, bit_in_word)), words);
        const __m256i ranks = _mm256_add_epi32(before, lane_popcounts(below));
        const __m256i packed =
            _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(ranks, low_bytes), halves_together);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(indices + x), _mm256_castsi256_si128(packed));
        last_indices = _mm_shuffle_epi8(_mm256_castsi256_si128(packed), _mm_set1_epi8(7));
    }
    for (; x < width; ++x) {
        indices[x] = index_of(set, key_of<bgr>(samples_of(row + rgb_pixel_size * x)));
    }
}

}  // namespace

BMP2CBM_AVX2 bool add_row_colours_avx2(const std::uint8_t* row, std::size_t width, bool bgr, ColourSet& set)
{
    return bgr ? add_colours<true>(row, width, set) : add_colours<false>(row, width, set);
}

BMP2CBM_AVX2 void write_row_indices_avx2(const std::uint8_t* row, std::size_t width, bool bgr, const ColourSet& set,
                                         std::uint8_t* indices)
{
    bgr ? write_indices<true>(row, width, set, indices) : write_indices<false>(row, width, set, indices);
}

}  // namespace bmp2cbm
