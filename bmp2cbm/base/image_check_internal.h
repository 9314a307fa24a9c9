// The check every writer makes of the picture it is given.
#pragma once

#include <cstddef>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

// Reason::ok when image can be written with a colour table of its first
// colour_count palette entries: pixels that match its size (invalid_image),
// at most 256 entries and at least one for a picture with pixels
// (table_size), every pixel index below colour_count (index_outside_table)
// and every component of those entries at most 63 (component_above_63).
Reason check_view_image(const ViewImage& image);

}  // namespace bmp2cbm
