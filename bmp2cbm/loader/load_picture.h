// Decoding a picture of any kind that is read: BMP, PNG or GIF. The kind
// is told from the first bytes, never from a file name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "bmp2cbm/base/image.h"
#include "bmp2cbm/base/reason.h"

namespace bmp2cbm {

enum PictureKind : std::uint8_t {
    PICTURE_UNKNOWN = 0,
    PICTURE_BMP = 1,
    PICTURE_PNG = 2,
    PICTURE_GIF = 3,
};

// The kind whose signature bytes starts with; a prefix of a signature
// counts, so a file cut short inside it is still of that kind.
PictureKind picture_kind_of(std::span<const std::uint8_t> bytes);

// No decoder looks at a byte past this far into a file.
std::size_t max_picture_extent();

// Decodes a whole file of any kind that is read. An empty input is
// LOAD_TRUNCATED, one of no kind that is read LOAD_UNKNOWN_KIND. On failure
// image is left empty.
LoadStatus decode_picture(std::span<const std::uint8_t> bytes, IndexedImage& image);

}  // namespace bmp2cbm
