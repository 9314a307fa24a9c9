/*
 * Turns a "WxH" text into a tile size, lays a grid of such tiles over a picture, copies single
 * tiles out of it and builds the name part that tells them apart. Parsing checks only the form of
 * the text; tile_grid refuses a zero side before dividing by it, and cut_tile counts on a grid
 * made there. No state is kept between calls, so tiles may be cut in any order.
 */
#include "bmp2cbm/colour/tiles.h"

#include <algorithm>
#include <new>

#include "bmp2cbm/colour/decimal_text_internal.h"
#include "bmp2cbm/colour/picture_check_internal.h"
#include "bmp2cbm/colour/picture_size.h"

namespace bmp2cbm {

namespace {

std::optional<std::uint32_t> decimal(std::string_view text)
{
    // Ten digits reach at most 9,999,999,999, which 64 bits hold, so one range check after the
    // loop is enough.
    if (text.empty() || text.size() > 10) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > UINT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::uint32_t ceil_div(std::uint32_t a, std::uint32_t b)
{
    // The sum is made in 64 bits so that it cannot wrap; b must not be 0. For 321 and 64: 384 / 64
    // = 6.
    return static_cast<std::uint32_t>((std::uint64_t{a} + b - 1) / b);
}

std::size_t digits_of(std::uint32_t value) { return decimal_text(value).size(); }

std::string padded(std::uint32_t value, std::size_t width)
{
    const std::string digits = decimal_text(value);
    return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

// The tile at row, column of a grid that is the picture's.
Picture tile_at(const Picture& picture, const TileGrid& grid, std::uint32_t row, std::uint32_t column)
{
    // Needs row and column inside the grid, as cut_tile checks: left and top then lie within the
    // picture, and the subtractions below cannot wrap. At width 321 with tiles of 64, column 5
    // starts at 320 and is 1 wide.
    const std::uint32_t left = column * grid.tile.width;
    const std::uint32_t top = row * grid.tile.height;
    Picture cut;
    cut.width = std::min(grid.tile.width, picture.width - left);
    cut.height = std::min(grid.tile.height, picture.height - top);
    cut.table = picture.table;
    for (std::uint32_t y = top; y < top + cut.height; ++y) {
        const std::size_t start = std::size_t{y} * picture.width + left;
        if (picture.palettized()) {
            cut.indices.insert(cut.indices.end(), picture.indices.begin() + start,
                               picture.indices.begin() + start + cut.width);
        } else {
            cut.pixels.insert(cut.pixels.end(), picture.pixels.begin() + start,
                              picture.pixels.begin() + start + cut.width);
        }
    }
    return cut;
}

}  // namespace

std::optional<TileSize> parse_tile_size(std::string_view text)
{
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    const auto width = decimal(text.substr(0, x));
    // A second 'x' stays in this part and fails as a non-digit, so "8x8x8" is refused.
    const auto height = decimal(text.substr(x + 1));
    if (!width || !height) {
        return std::nullopt;
    }
    return TileSize{*width, *height};
}

Reason tile_grid(std::uint32_t width, std::uint32_t height, TileSize tile, TileGrid& grid)
{
    grid = TileGrid{};
    if (tile.width == 0 || tile.height == 0 || !fits_cbm({tile.width, tile.height})) {
        return Reason::bad_tile_size;
    }
    grid = {tile, width, height, ceil_div(width, tile.width), ceil_div(height, tile.height)};
    return Reason::ok;
}

Reason cut_tile(const Picture& picture, const TileGrid& grid, std::uint32_t row, std::uint32_t column, Picture& tile)
{
    tile = Picture{};
    if (check_picture(picture) != Reason::ok || grid.width != picture.width || grid.height != picture.height ||
        row >= grid.rows || column >= grid.columns) {
        return Reason::invalid_image;
    }
    try {
        tile = tile_at(picture, grid, row, column);
    } catch (const std::bad_alloc&) {
        tile = Picture{};
        return Reason::no_memory;
    }
    return Reason::ok;
}

std::string tile_name_suffix(std::uint32_t row, std::uint32_t column, std::uint32_t rows, std::uint32_t columns)
{
    // The largest index sets the width: 101 rows end at 100, so row 5 becomes "005". Without the
    // test for 0, rows - 1 would wrap to a ten-digit number.
    const std::size_t row_digits = std::max<std::size_t>(2, digits_of(rows > 0 ? rows - 1 : 0));
    const std::size_t column_digits = std::max<std::size_t>(2, digits_of(columns > 0 ? columns - 1 : 0));
    return ".r" + padded(row, row_digits) + "c" + padded(column, column_digits);
}

}  // namespace bmp2cbm
