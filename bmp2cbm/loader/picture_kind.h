// The kind of a picture file, told from its first bytes, never from a name.
#pragma once

#include <cstdint>
#include <span>

#include "bmp2cbm/base/export.h"

namespace bmp2cbm {

enum class PictureKind : std::uint8_t {
    unknown,
    bmp,
    png,
    gif,
};

// The kind whose signature bytes starts with; a prefix of a signature
// counts, so a file cut short inside it is still of that kind.
BMP2CBM_API PictureKind picture_kind_of(std::span<const std::uint8_t> bytes);

}  // namespace bmp2cbm
