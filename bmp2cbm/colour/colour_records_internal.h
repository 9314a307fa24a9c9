// The contract's records Rgba8, FixedPalette and Dither, until base/ holds them.
//
// An 8-bit colour of a source picture, a fixed palette of 6-bit entries and
// the kinds of dithering, as the colour layer takes them.
#pragma once

#include <array>
#include <cstdint>

namespace bmp2cbm {

using Palette = std::array<std::uint8_t, 768>;  // 256 entries r,g,b, 6-bit

struct Rgba8 { std::uint8_t red = 0, green = 0, blue = 0, alpha = 255; };

// A fixed palette (from --palette, --shared-palette): 1..255 6-bit entries in order.
struct FixedPalette { std::uint16_t count = 0; Palette entries{}; };

enum class Dither : std::uint8_t { none, ordered, diffusion };

}  // namespace bmp2cbm
