// BMP files on disk: loading reads a file and decodes it (bmp_decode.h),
// saving serializes a picture (bmp_encode.h) and writes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/bmp/bmp_encode.h"

namespace bmp2cbm {

// Reads the BMP file at path and decodes it. The file is read in doubling
// steps from 64 KiB only while the decoder lacks bytes, and never past
// max_bmp_extent.
LoadStatus load_bmp(const std::string& path, IndexedImage& image, std::uint8_t index_offset = 0);

// Serializes image and writes it to path, replacing path only once the new
// file is whole; on any failure path is left as it was.
BmpWriteStatus save_bmp(const std::string& path, const IndexedImage& image, std::size_t table_size);

}  // namespace bmp2cbm
