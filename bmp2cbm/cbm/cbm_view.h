// Turning a CbmImage back into a picture that can be shown.
//
// A file with stored runs becomes the picture the runs describe. A
// palette-only file (no pixels, N above 0) becomes a swatch of its palette:
// 16 entries to a row, each an 8 x 8 square, in palette order, top row
// first. A palette of fewer than 16 entries gives a single row just as wide
// as its entries. The cells behind the last entry in the last row repeat that
// entry, so the swatch shows no colour the palette lacks and no entry out of
// order: the last row simply ends in one wider band of the last colour.
//
// Both fill an IndexedImage whose palette block holds the CBM palette
// (the first N entries, zero behind them); its pixel indices are all below N.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bmp2cbm/base/export.h"
#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

inline constexpr std::size_t swatch_columns = 16;
inline constexpr std::size_t swatch_cell_size = 8;

// True for a record without pixels that holds a palette: the encoder stored
// no runs, so the palette is all there is to show.
BMP2CBM_API bool is_palette_only(const CbmImage& cbm);

// The picture the runs of cbm describe: width x height indices, top row
// first. Reason::invalid_record for blocks shorter than the record's
// numbers, or runs that do not cover the picture or index beyond the
// palette, which no record that decode_cbm accepted or encode_cbm made has.
// On failure image is left empty.
BMP2CBM_API Reason expand_cbm(const CbmImage& cbm, IndexedImage& image);

// The swatch of the palette of cbm (see above); Reason::invalid_record
// without a palette. On failure image is left empty.
BMP2CBM_API Reason make_swatch(const CbmImage& cbm, IndexedImage& image);

// The picture that shows cbm: the one its runs describe, or the swatch of
// its palette when it is palette-only.
BMP2CBM_API Reason view_cbm(const CbmImage& cbm, IndexedImage& image);

}  // namespace bmp2cbm
