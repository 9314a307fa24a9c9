// The six bytes a GIF file starts with: "GIF87a" or "GIF89a".
#pragma once

#include <cstdint>
#include <span>

#include "bmp2cbm/base/reason.h"

namespace bmp2cbm {

inline constexpr std::size_t gif_signature_size = 6;

// Reason::ok when bytes start with either signature, gif_truncated when
// they are shorter than a signature and start like one, gif_version for
// "GIF" followed by another version, unknown_kind otherwise.
Reason check_gif_signature(std::span<const std::uint8_t> bytes);

}  // namespace bmp2cbm
