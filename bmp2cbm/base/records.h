// The records every stage shares (declared in the public header,
// bmp2cbm.hpp) and the constants of their data model.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bmp2cbm/bmp2cbm.hpp"

namespace bmp2cbm {

// A palette entry is three bytes, red, green, blue, each a 6-bit component.
inline constexpr std::size_t palette_entry_size = 3;
inline constexpr std::size_t palette_entry_count = 256;
inline constexpr std::size_t palette_block_size = palette_entry_size * palette_entry_count;
inline constexpr std::uint8_t max_component = 63;
static_assert(std::tuple_size_v<Palette> == palette_block_size);

inline constexpr std::uint32_t max_pixel_count = 65535;
inline constexpr std::uint32_t max_side = 65535;

// An 8-bit colour component reduced to 6 bits, and a 6-bit one widened back
// so that 0 stays 0 and 63 becomes 255.
constexpr std::uint8_t to_6_bits(std::uint8_t component) { return component >> 2; }
constexpr std::uint8_t to_8_bits(std::uint8_t component)
{
    return static_cast<std::uint8_t>((component << 2) | (component >> 4));
}

}  // namespace bmp2cbm
