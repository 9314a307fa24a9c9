// The six bytes a GIF file starts with: "GIF87a" or "GIF89a". The builds
// with and without giflib both check them.
#pragma once

#include <cstdint>
#include <span>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/signature_internal.h"

namespace bmp2cbm {

inline constexpr std::size_t gif_signature_size = 6;

// Reason::ok when bytes start with either signature, gif_truncated when
// they are shorter than a signature and start like one, gif_version for
// "GIF" followed by another version, unknown_kind otherwise.
inline Reason check_gif_signature(std::span<const std::uint8_t> bytes)
{
    if (!starts_like(bytes, "GIF87a") && !starts_like(bytes, "GIF89a")) {
        return starts_like(bytes, "GIF") ? Reason::gif_version : Reason::unknown_kind;
    }
    return bytes.size() < gif_signature_size ? Reason::gif_truncated : Reason::ok;
}

}  // namespace bmp2cbm
