// Packing a row of palette indices into 1 or 4 bits a pixel, as a BMP file
// of those depths stores its rows: the leftmost pixel in the most
// significant bits of each byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bmp2cbm/base/code_path_internal.h"

namespace bmp2cbm {

// Packs width indices (below 2^bits) into row at bits (1 or 4) a pixel. The
// pixels are taken 8 at a time, the last 8 filled with zeros: row gets
// ceil(width / 8) x bits bytes, no more than a BMP row's stride.
void pack_row(const std::uint8_t* pixels, std::size_t width, unsigned bits, std::uint8_t* row,
              CodePath path = code_path());

// Its two versions (code_path_internal.h).
void pack_row_plain(const std::uint8_t* pixels, std::size_t width, unsigned bits, std::uint8_t* row);
void pack_row_avx2(const std::uint8_t* pixels, std::size_t width, unsigned bits, std::uint8_t* row);

}  // namespace bmp2cbm
