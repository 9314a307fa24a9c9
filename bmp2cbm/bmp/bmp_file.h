// BMP files on disk: loading reads a file and decodes it (bmp_decode.h),
// saving serializes a picture (bmp_encode.h) and writes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "bmp2cbm/base/export.h"
#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

// Reads the BMP file at path, never past max_bmp_extent, and decodes it.
// The status is the category of the reason decode_bmp gives; load_picture
// gives the reason itself.
BMP2CBM_API LoadStatus load_bmp(const std::string& path, IndexedImage& image, std::uint8_t index_offset = 0);

// Serializes image and writes it to path, replacing path only once the new
// file is whole; on any failure path is left as it was.
BMP2CBM_API Reason save_bmp(const std::string& path, const IndexedImage& image, std::size_t table_size);

// Serializes image and writes it into a descriptor open for writing
// (standard output, a pipe), which is left open. A failed write may leave
// part of the file written.
BMP2CBM_API Reason write_bmp_to(int descriptor, const IndexedImage& image, std::size_t table_size);

}  // namespace bmp2cbm
