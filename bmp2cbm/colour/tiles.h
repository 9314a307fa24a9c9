// Cutting a picture into tiles (--tiles=WxH), each a CBM file of its own.
//
// Tiles are W x H, left to right and top to bottom; the last column and the
// last row are narrower or lower where W and H do not divide the picture.
// A tile set shares one palette: the tiles are indexed with one fixed
// palette made over the whole sheet (shared_palette.h), so equal colours
// have equal indices in every tile and each file stores it whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

struct TileSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct TileGrid {
    TileSize tile;              // the size of every tile but those of the last column and row
    std::uint32_t width = 0;    // of the picture
    std::uint32_t height = 0;
    std::uint32_t columns = 0;  // ceil(width / tile.width)
    std::uint32_t rows = 0;     // ceil(height / tile.height)
};

// "WxH" in decimal, each 1 or more with no sign, space or leading '+'; the
// size is checked by tile_grid.
std::optional<TileSize> parse_tile_size(std::string_view text);

// The grid of tile over a picture of width x height. Reason::bad_tile_size
// for a side of 0 or a tile of over 65,535 pixels.
Reason tile_grid(std::uint32_t width, std::uint32_t height, TileSize tile, TileGrid& grid);

// The tile at row, column of grid (0 the top row, the left column), cut
// from picture; a palettized picture's tiles keep its table. invalid_image
// when the grid is not the picture's or the place is outside it, and for a
// picture whose blocks do not match it; tile is left empty then.
Reason cut_tile(const Picture& picture, const TileGrid& grid, std::uint32_t row, std::uint32_t column,
                Picture& tile);

// The part of an output's name that tells a tile, ".r01c12": row and column
// each zero-padded to the digits of the largest index of the grid (at
// least 2), so that the names of one set all have one length, sort in row
// then column order and never repeat.
std::string tile_name_suffix(std::uint32_t row, std::uint32_t column, std::uint32_t rows,
                             std::uint32_t columns);

}  // namespace bmp2cbm
