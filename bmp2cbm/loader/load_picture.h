// Loading a picture of any kind that is read (BMP, PNG or GIF), from bytes
// in memory or from a file: the only place that knows every kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "bmp2cbm/base/export.h"
#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

// No decoder looks at a byte past this far into a file.
BMP2CBM_API std::size_t max_picture_extent();

// Decodes a whole file of any kind that is read, the kind told from its
// first bytes (picture_kind.h). An empty input is Reason::empty_file, one
// of no kind that is read Reason::unknown_kind. On failure image is left
// empty.
BMP2CBM_API Reason decode_picture(std::span<const std::uint8_t> bytes, IndexedImage& image);

// Reads the file at path and decodes it: a file of known size within the
// extent is read whole at once, any other in growing steps only while the
// decoder lacks bytes, and never past max_picture_extent().
BMP2CBM_API Reason load_picture(const std::string& path, IndexedImage& image);

}  // namespace bmp2cbm
