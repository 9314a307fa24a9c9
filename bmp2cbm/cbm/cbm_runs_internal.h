// The steps of the encoder (cbm_encode.cpp): the scans of a picture's
// pixels, and the counting and run writing that follow the stretch starts.
// Those that take a path have a plain loop and an AVX2 version
// (image/vector_path.h) that give the same result; path must be one that
// vector_path_available accepts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bmp2cbm/base/image.h"
#include "bmp2cbm/base/code_path_internal.h"

namespace bmp2cbm {

using StartWord = std::uint64_t;
inline constexpr std::size_t pixels_per_start_word = 64;

// One bit per pixel: bit k of word w is set when pixel 64 w + k starts a
// stretch of equal pixels, that is when it is the first pixel or differs
// from the one before it. Room for the largest picture.
using StretchStarts =
    std::array<StartWord, (max_pixel_count + pixels_per_start_word - 1) / pixels_per_start_word>;

// The words of starts that cover count pixels.
constexpr std::size_t start_words_for(std::size_t count)
{
    return (count + pixels_per_start_word - 1) / pixels_per_start_word;
}

// Fills the words of starts that cover pixels (at most max_pixel_count);
// bits past the last pixel are clear and words further on are not written.
// Returns the number of stretches, the bits set.
std::size_t find_stretch_starts(VectorPath path, std::span<const std::uint8_t> pixels, StretchStarts& starts);

// The runs that stretches of more than 255 pixels take beyond one each:
// (n - 1) / 255 for a stretch of n. count is the number of pixels.
std::size_t count_extra_runs(const StretchStarts& starts, std::size_t count);

using ColoursInUse = std::array<bool, palette_entry_count>;

// Appends the runs of pixels, whose stretch starts are starts, to runs as
// pairs of index and length, no run longer than 255 pixels.
void write_runs(VectorPath path, std::span<const std::uint8_t> pixels, const StretchStarts& starts,
                std::vector<std::uint8_t>& runs);

// Which indices occur among pixels.
ColoursInUse find_colours_in_use(VectorPath path, std::span<const std::uint8_t> pixels);

// Which indices the runs use: the first byte of each pair of runs.
ColoursInUse find_colours_in_runs(VectorPath path, std::span<const std::uint8_t> runs);

}  // namespace bmp2cbm
