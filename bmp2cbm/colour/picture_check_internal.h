// What the functions of this folder check of a Picture before they read it,
// and the colour of one of its pixels.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

inline std::uint64_t pixel_count_of(const Picture& picture)
{
    return std::uint64_t{picture.width} * picture.height;
}

// Reason::invalid_image when the blocks do not match the size (a palettized
// picture holds indices and a table of at most 256 entries, a direct one
// pixels), index_outside_table for an index past the table.
inline Reason check_picture(const Picture& picture)
{
    const std::uint64_t count = pixel_count_of(picture);
    if (picture.palettized()) {
        if (picture.indices.size() != count || !picture.pixels.empty() || picture.table.size() > 256) {
            return Reason::invalid_image;
        }
        const std::size_t entries = picture.table.size();
        if (std::any_of(picture.indices.begin(), picture.indices.end(), [entries](std::uint8_t i) { return i >= entries; })) {
            return Reason::index_outside_table;
        }
        return Reason::ok;
    }
    if (picture.pixels.size() != count || !picture.indices.empty()) {
        return Reason::invalid_image;
    }
    return Reason::ok;
}

// Pixel i (row-major, top row first) of a picture that check_picture accepts.
inline Rgba8 colour_at(const Picture& picture, std::size_t i)
{
    return picture.palettized() ? picture.table[picture.indices[i]] : picture.pixels[i];
}

}  // namespace bmp2cbm
