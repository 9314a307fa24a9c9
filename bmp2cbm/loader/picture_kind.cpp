/*
 * Tells picture kinds apart by their leading bytes; the three signatures differ in their first
 * byte, so the order of the tests cannot change the answer.
 */
#include "bmp2cbm/loader/picture_kind.h"

#include <string_view>

#include "bmp2cbm/base/signature_internal.h"

namespace bmp2cbm {

namespace {

constexpr std::string_view bmp_signature = "BM";
// The hex escape ends at P, which is no hex digit.
constexpr std::string_view png_signature = "\x89PNG\r\n\x1A\n";
constexpr std::string_view gif_signature = "GIF";

}  // namespace

PictureKind picture_kind_of(std::span<const std::uint8_t> bytes)
{
    if (starts_like(bytes, bmp_signature)) {
        return PictureKind::bmp;
    }
    if (starts_like(bytes, png_signature)) {
        return PictureKind::png;
    }
    if (starts_like(bytes, gif_signature)) {
        return PictureKind::gif;
    }
    return PictureKind::unknown;
}

}  // namespace bmp2cbm
