/*
 * Tests the picture's size, then its colour table, its indices and its palette components, and
 * returns the first reason that fails.
 */
#include <algorithm>

#include "bmp2cbm/base/image_check_internal.h"
#include "bmp2cbm/base/largest_byte_internal.h"

namespace bmp2cbm {

Reason check_view_image(const ViewImage& image)
{
    const std::size_t table_size = image.colour_count;
    const std::size_t pixel_count = std::size_t{image.width} * image.height;
    if (pixel_count > max_pixel_count || image.pixels.size() != pixel_count) {
        return Reason::invalid_image;
    }
    if (table_size > palette_entry_count || (table_size == 0 && !image.pixels.empty())) {
        return Reason::table_size;
    }
    // The largest byte of an empty block is 0, and 0 >= 0 would refuse an empty picture with an
    // empty table.
    if (!image.pixels.empty() && largest_byte(image.pixels) >= table_size) {
        return Reason::index_outside_table;
    }
    // table_size is at most palette_entry_count here, so table_end stays inside the palette.
    const auto table_end = image.palette.begin() + static_cast<std::ptrdiff_t>(table_size * palette_entry_size);
    if (std::any_of(image.palette.begin(), table_end, [](std::uint8_t c) { return c > max_component; })) {
        return Reason::component_above_63;
    }
    return Reason::ok;
}

}  // namespace bmp2cbm
