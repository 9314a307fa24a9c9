// PNG files on disk: saving serializes a picture (png_encode.h) and writes it.
#pragma once

#include <cstddef>
#include <string>

#include "bmp2cbm/base/export.h"
#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

// Serializes image and writes it to path, replacing path only once the new
// file is whole; on any failure path is left as it was.
BMP2CBM_API Reason save_png(const std::string& path, const IndexedImage& image, std::size_t table_size);

}  // namespace bmp2cbm
