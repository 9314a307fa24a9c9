// Encoding pictures as CBM files (the format is in cbm_format.h):
// encode_cbm turns an IndexedImage into a CbmImage, serialize_cbm turns a
// CbmImage into the bytes of its file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "bmp2cbm/base/export.h"
#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

// Compacts the palette to the indices in use, in ascending order, renumbers
// the pixels and stores their runs in cbm when they take no more bytes than
// the picture has pixels. encoded_length gets the bytes the runs take,
// whether or not they are stored. A picture that uses every index has its
// entries of equal colours merged into one, at the place of the smallest
// index among them, and its runs are those of the merged pixels;
// Reason::all_256_colours when its 256 colours are all distinct.
// invalid_image for blocks that do not match the record's size. On failure
// cbm is left empty.
BMP2CBM_API Reason encode_cbm(const IndexedImage& image, CbmImage& cbm, std::uint32_t& encoded_length);

// The bytes of the CBM file for cbm: Reason::invalid_record when its blocks
// are shorter than its numbers say. On failure bytes is left empty.
BMP2CBM_API Reason serialize_cbm(const CbmImage& cbm, std::vector<std::uint8_t>& bytes);

// The file in its two parts: the header and palette (8 + 3N bytes), then
// the run data (L bytes, held in cbm itself, of a record that
// serialize_cbm_head accepts).
BMP2CBM_API Reason serialize_cbm_head(const CbmImage& cbm, std::vector<std::uint8_t>& head);
BMP2CBM_API std::span<const std::uint8_t> cbm_run_data(const CbmImage& cbm);

}  // namespace bmp2cbm
