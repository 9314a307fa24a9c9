/*
 * Tells a GIF file by its first six bytes, accepting a shorter input that could still become one.
 */
#include "bmp2cbm/gif/gif_signature_internal.h"

#include "bmp2cbm/base/signature_internal.h"

namespace bmp2cbm {

Reason check_gif_signature(std::span<const std::uint8_t> bytes)
{
    if (!starts_like(bytes, "GIF87a") && !starts_like(bytes, "GIF89a")) {
        return starts_like(bytes, "GIF") ? Reason::gif_version : Reason::unknown_kind;
    }
    // "GIF8" matches as far as it goes, but is truncated.
    return bytes.size() < gif_signature_size ? Reason::gif_truncated : Reason::ok;
}

}  // namespace bmp2cbm
