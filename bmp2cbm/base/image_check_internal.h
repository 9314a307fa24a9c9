// The check every writer makes of the picture it is given.
#pragma once

#include <cstddef>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

// Reason::ok when image can be written with a colour table of its first
// table_size palette entries: blocks that match its size (invalid_image),
// at most 256 entries and at least one for a picture with pixels
// (table_size), every pixel index below table_size (index_outside_table)
// and every component of those entries at most 63 (component_above_63).
Reason check_indexed_image(const IndexedImage& image, std::size_t table_size);

}  // namespace bmp2cbm
