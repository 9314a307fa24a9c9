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

#include "bmp2cbm/base/image.h"
#include "bmp2cbm/base/code_path_internal.h"

namespace bmp2cbm {

inline constexpr std::size_t swatch_columns = 16;
inline constexpr std::size_t swatch_cell_size = 8;

enum CbmViewStatus : std::uint8_t {
    CBM_VIEW_OK = 0,
    // Blocks shorter than the record's numbers, runs that do not cover the
    // picture or index beyond the palette, or no palette for a swatch. A
    // record that decode_cbm accepted or build_cbm made never gives it.
    CBM_VIEW_INVALID_RECORD = 1,
};

const char* cbm_view_status_text(CbmViewStatus status);

// True for a record without pixels that holds a palette: the encoder stored
// no runs, so the palette is all there is to show.
bool is_palette_only(const CbmImage& cbm);

// The picture the runs of cbm describe: width x height indices, top row
// first. On failure image is left empty.
CbmViewStatus expand_cbm(const CbmImage& cbm, IndexedImage& image);

// expand_cbm with the runs laid out on the given path, which must be
// available (vector_path_available); expand_cbm takes the fastest.
CbmViewStatus expand_cbm_using(VectorPath path, const CbmImage& cbm, IndexedImage& image);

// The swatch of the palette of cbm (see above). On failure image is left empty.
CbmViewStatus make_swatch(const CbmImage& cbm, IndexedImage& image);

}  // namespace bmp2cbm
