// The set of reduced colours a direct-colour picture holds, and the two
// steps of the palette rule that work on it, each with a plain and an AVX2
// version (code_path_internal.h): adding a row's colours to the set, and
// writing a row's indices once the set is ranked.
//
// A reduced colour is its key, red x 4096 + green x 64 + blue: 18 bits in
// the palette's order. The set holds one bit per key, 32 keys to a word, so
// a colour's index is its rank among the keys in the set: the keys in the
// words before its own (kept in each word once the set is ranked) plus the
// bits below its own in its word, a popcount.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "bmp2cbm/base/code_path_internal.h"
#include "bmp2cbm/base/direct_colour_internal.h"

namespace bmp2cbm {

using ColourKey = std::uint32_t;

inline constexpr unsigned colour_key_bits = 18;
inline constexpr unsigned keys_per_word_bits = 5;
inline constexpr std::size_t keys_per_word = std::size_t{1} << keys_per_word_bits;  // 32
inline constexpr std::size_t colour_word_count = (std::size_t{1} << colour_key_bits) / keys_per_word;

struct ColourWord {
    std::uint32_t keys;         // bit k: key 32 x (this word's number) + k is in the set
    std::uint32_t rank_before;  // once ranked: the keys in the set below this word's first
};

struct ColourSet {
    std::array<ColourWord, colour_word_count> words{};
    std::array<ColourKey, max_direct_colours> keys{};  // in order of first appearance; sorted once ranked
    std::size_t count = 0;
};

// The three samples of a pixel as one number, the first one lowest.
inline std::uint32_t samples_of(const std::uint8_t* pixel)
{
    return std::uint32_t{pixel[0]} | std::uint32_t{pixel[1]} << 8 | std::uint32_t{pixel[2]} << 16;
}

// The key of a pixel's samples; bgr when they are stored blue, green, red.
template <bool bgr>
ColourKey key_of(std::uint32_t samples)
{
    const ColourKey first = samples >> 2 & max_component;
    const ColourKey green = samples >> 10 & max_component;
    const ColourKey last = samples >> 18 & max_component;
    return bgr ? last << 12 | green << 6 | first : first << 12 | green << 6 | last;
}

// Adds key to the set. False when it is new and the set already holds
// max_direct_colours keys.
inline bool add_colour(ColourSet& set, ColourKey key)
{
    const std::uint32_t bit = std::uint32_t{1} << (key % keys_per_word);
    std::uint32_t& keys = set.words[key >> keys_per_word_bits].keys;
    if ((keys & bit) != 0) {
        return true;
    }
    if (set.count == max_direct_colours) {
        return false;
    }
    keys |= bit;
    set.keys[set.count++] = key;
    return true;
}

// The index of key, which is in the ranked set.
inline std::uint8_t index_of(const ColourSet& set, ColourKey key)
{
    const ColourWord& word = set.words[key >> keys_per_word_bits];
    const std::uint32_t below = (std::uint32_t{1} << (key % keys_per_word)) - 1;
    return static_cast<std::uint8_t>(word.rank_before + std::popcount(word.keys & below));
}

// Sorts the keys and notes each word's rank_before: what index_of needs.
void rank_colours(ColourSet& set);

// Adds the colours of width pixels (bgr: stored blue, green, red) to the
// set; false on a colour too many.
bool add_row_colours(const std::uint8_t* row, std::size_t width, bool bgr, ColourSet& set, CodePath path);
bool add_row_colours_plain(const std::uint8_t* row, std::size_t width, bool bgr, ColourSet& set);
bool add_row_colours_avx2(const std::uint8_t* row, std::size_t width, bool bgr, ColourSet& set);

// Writes the indices of width pixels, whose colours are all in the ranked
// set.
void write_row_indices(const std::uint8_t* row, std::size_t width, bool bgr, const ColourSet& set,
                       std::uint8_t* indices, CodePath path);
void write_row_indices_plain(const std::uint8_t* row, std::size_t width, bool bgr, const ColourSet& set,
                             std::uint8_t* indices);
void write_row_indices_avx2(const std::uint8_t* row, std::size_t width, bool bgr, const ColourSet& set,
                            std::uint8_t* indices);

}  // namespace bmp2cbm
