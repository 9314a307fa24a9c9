// The one case in which the encoder merges palette entries: a picture that
// uses every one of its 256 entries, which a CBM file cannot hold as they
// are, but whose colours repeat.
#pragma once

#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

// Merges the entries of image whose colours are equal into one, at the
// place of the smallest index among them, and stores in merged the picture
// on that palette: its entries are the distinct colours in ascending order
// of that smallest index, and its pixels name them. False, leaving merged
// as it was, when the 256 colours are all distinct. May throw std::bad_alloc.
bool merge_repeated_colours(const IndexedImage& image, IndexedImage& merged);

}  // namespace bmp2cbm
