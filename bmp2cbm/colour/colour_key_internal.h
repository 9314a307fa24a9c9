// A colour reduced to 6-bit components as one number, red x 4096 + green x
// 64 + blue: 18 bits, in the order of today's palette rule for direct
// colour (ascending key). Shared by the functions of this folder that look
// colours up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

using SixBitKey = std::uint32_t;

inline constexpr std::size_t six_bit_key_count = std::size_t{1} << 18;

constexpr std::uint8_t six_bits(std::uint8_t component) { return component >> 2; }

constexpr SixBitKey six_bit_key(std::uint8_t red6, std::uint8_t green6, std::uint8_t blue6)
{
    return SixBitKey{red6} << 12 | SixBitKey{green6} << 6 | blue6;
}

constexpr SixBitKey six_bit_key(Rgba8 colour)
{
    return six_bit_key(six_bits(colour.red), six_bits(colour.green), six_bits(colour.blue));
}

// Entry `entry` of a 6-bit palette block (r, g, b a entry).
inline SixBitKey six_bit_key_of_entry(const Palette& palette, std::size_t entry)
{
    return six_bit_key(palette[3 * entry], palette[3 * entry + 1], palette[3 * entry + 2]);
}

inline void set_entry(Palette& palette, std::size_t entry, SixBitKey key)
{
    palette[3 * entry] = static_cast<std::uint8_t>(key >> 12);
    palette[3 * entry + 1] = static_cast<std::uint8_t>(key >> 6 & 63);
    palette[3 * entry + 2] = static_cast<std::uint8_t>(key & 63);
}

}  // namespace bmp2cbm
