// Scans over blocks of bytes that several stages share, each with a plain
// loop and an AVX2 version (image/vector_path.h) that give the same result.
#pragma once

#include <cstdint>
#include <span>

#include "bmp2cbm/base/code_path_internal.h"

namespace bmp2cbm {

// The largest byte of bytes, 0 when there are none. path must be available.
std::uint8_t largest_byte(VectorPath path, std::span<const std::uint8_t> bytes);

// The same on the fastest path.
std::uint8_t largest_byte(std::span<const std::uint8_t> bytes);

}  // namespace bmp2cbm
