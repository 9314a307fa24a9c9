// Encoding pictures as CBM files (the format is stated in cbm_format.h):
// build_cbm turns an IndexedImage into a CbmImage, serialize_cbm turns a
// CbmImage into the bytes of its file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "bmp2cbm/cbm/cbm_format.h"
#include "bmp2cbm/base/image.h"
#include "bmp2cbm/base/code_path_internal.h"

namespace bmp2cbm {

enum EncodeStatus : std::uint8_t {
    ENCODE_OK = 0,
    ENCODE_TOO_MANY_COLOURS = 1,  // all 256 indices in use: N would not fit in a byte
    ENCODE_INVALID_IMAGE = 2,     // block sizes that do not match the record
};

const char* encode_status_text(EncodeStatus status);

// Compacts the palette, renumbers the pixels and stores the runs in cbm when
// they take no more bytes than the picture has pixels. encoded_length gets
// the bytes the runs take, whether or not they are stored. On failure cbm is
// left empty.
EncodeStatus build_cbm(const IndexedImage& image, CbmImage& cbm, std::uint32_t& encoded_length);

// build_cbm with the pixel scans on the given path, which must be available
// (vector_path_available); build_cbm takes the fastest. The result is the
// same on every path.
EncodeStatus build_cbm_using(VectorPath path, const IndexedImage& image, CbmImage& cbm,
                             std::uint32_t& encoded_length);

// build_cbm, then prints the encoded length to standard output in decimal,
// without a line end. Nothing is printed on failure.
EncodeStatus encode_cbm(const IndexedImage& image, CbmImage& cbm);

// The bytes of the CBM file for cbm.
std::vector<std::uint8_t> serialize_cbm(const CbmImage& cbm);

// The file in its two parts: the header and palette (8 + 3N bytes), then
// the run data (L bytes, held in cbm itself).
std::vector<std::uint8_t> serialize_cbm_head(const CbmImage& cbm);
std::span<const std::uint8_t> cbm_run_data(const CbmImage& cbm);

// Empties cbm; safe on a record that was never filled.
void free_cbm_image(CbmImage& cbm);

}  // namespace bmp2cbm
