// Decoding GIF pictures held in memory into an IndexedImage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "image/image_types.h"
#include "image/load_status.h"

// The decoder looks at no byte past this far into a file; a file that would
// need more is LOAD_TOO_LARGE.
inline constexpr std::size_t max_gif_extent = std::size_t{2} << 20;

// Decodes the first image of a GIF file held in memory. On failure image is
// left empty.
LoadStatus decode_gif(std::span<const std::uint8_t> bytes, IndexedImage& image);
