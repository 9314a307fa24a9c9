// The kind of a picture file, told from its first bytes, never from a name.
#pragma once

#include <cstdint>
#include <span>

namespace bmp2cbm {

enum class PictureKind : std::uint8_t {
    unknown,
    bmp,
    png,
    gif,
};

// The kind whose signature bytes starts with; a prefix of a signature
// counts, so a file cut short inside it is still of that kind.
PictureKind picture_kind_of(std::span<const std::uint8_t> bytes);

}  // namespace bmp2cbm
