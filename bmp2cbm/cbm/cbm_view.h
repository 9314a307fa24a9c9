// Turning a CbmImage back into a picture that can be shown (view_cbm in the
// public header), and its two parts.
//
// A palette-only record (no pixels, N above 0) becomes a swatch of its
// palette: 16 entries to a row, each an 8 x 8 square, in palette order, top
// row first. A palette of fewer than 16 entries gives a single row just as
// wide as its entries. The cells behind the last entry in the last row
// repeat that entry, so the swatch shows no colour the palette lacks.
#pragma once

#include <cstddef>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

inline constexpr std::size_t swatch_columns = 16;
inline constexpr std::size_t swatch_cell_size = 8;

// True for a record without pixels that holds a palette.
bool is_palette_only(const CbmImage& cbm);

// The picture the runs of cbm describe; Reason::invalid_record for runs
// that do not cover the picture or index beyond the palette, which no
// record that decode_cbm accepted or encode_cbm made has.
Reason expand_cbm(const CbmImage& cbm, ViewImage& view);

// The swatch of the palette of cbm; Reason::invalid_record without one.
Reason make_swatch(const CbmImage& cbm, ViewImage& view);

}  // namespace bmp2cbm
