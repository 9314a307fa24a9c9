// The one scan for the largest index of a block of pixels, which decoders
// and writers check against their colour tables.
#pragma once

#include <cstdint>
#include <span>

#include "bmp2cbm/base/code_path_internal.h"

namespace bmp2cbm {

// The largest byte of bytes, 0 when there are none.
std::uint8_t largest_byte(std::span<const std::uint8_t> bytes, CodePath path = code_path());

// Its two versions (code_path_internal.h).
std::uint8_t largest_byte_plain(std::span<const std::uint8_t> bytes);
std::uint8_t largest_byte_avx2(std::span<const std::uint8_t> bytes);

}  // namespace bmp2cbm
