// Cutting a picture into tiles at every edge case of the division, and the
// names of the tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "bmp2cbm/colour/tiles.h"
#include "colour/pictures.h"

using namespace bmp2cbm;
using namespace colour_tests;

namespace {

// Cuts pictures along a TileGrid and checks the sizes, contents and names of the tiles, and what
// is refused. tile_grid divides a picture's size by the tile's, then cut_tile takes one tile from
// a picture of that same size. expect_tiles_rebuild walks a whole grid and traces each tile pixel
// back to its source. The last tests cover the text side: parse_tile_size and tile_name_suffix.
struct GridCase {
    const char* name;
    std::uint32_t width, height;
    TileSize tile;
    std::uint32_t columns, rows;
    std::uint32_t last_width, last_height;  // of the tile at the last row and column
};

// Every tile holds its part of the picture, and together they hold it all once.
void expect_tiles_rebuild(const Picture& picture, const TileGrid& grid, const char* name)
{
    std::vector<int> covered(picture.width * picture.height);
    for (std::uint32_t row = 0; row < grid.rows; ++row) {
        for (std::uint32_t column = 0; column < grid.columns; ++column) {
            Picture tile;
            // A failed ASSERT returns from this helper alone; the calling test goes on.
            ASSERT_EQ(cut_tile(picture, grid, row, column, tile), Reason::ok) << name;
            EXPECT_EQ(tile.width, column + 1 < grid.columns ? grid.tile.width : picture.width - column * grid.tile.width)
                << name;
            EXPECT_EQ(tile.height, row + 1 < grid.rows ? grid.tile.height : picture.height - row * grid.tile.height)
                << name;
            ASSERT_EQ(tile.pixels.size(), std::size_t{tile.width} * tile.height) << name;
            for (std::uint32_t y = 0; y < tile.height; ++y) {
                for (std::uint32_t x = 0; x < tile.width; ++x) {
                    // The tile's origin plus the place inside it, in row order. In a 7 x 4 picture
                    // with 3 x 2 tiles, row 1, column 2, x 0, y 1 gives (2 + 1) * 7 + 6 = 27, the
                    // last pixel.
                    const std::size_t at = (row * grid.tile.height + y) * picture.width + column * grid.tile.width + x;
                    ++covered[at];
                    EXPECT_EQ(tile.pixels[y * tile.width + x], picture.pixels[at]) << name;
                }
            }
        }
    }
    // A count of 0 would be a gap between tiles, 2 an overlap.
    EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](int n) { return n == 1; })) << name;
}

TEST(Tiles, EveryEdgeCaseOfTheDivision)
{
    // Columns and rows are quotients rounded up, and the last tile takes what remains: 8 x 5 in 3
    // x 3 tiles gives 3 columns and 2 rows, the last tile being 8 - 6 = 2 by 5 - 3 = 2.
    const GridCase cases[] = {
        {"divides both sides", 6, 4, {3, 2}, 2, 2, 3, 2},
        {"a narrower last column", 7, 4, {3, 2}, 3, 2, 1, 2},
        {"a lower last row", 6, 5, {3, 2}, 2, 3, 3, 1},
        {"both smaller", 8, 5, {3, 3}, 3, 2, 2, 2},
        {"the tile larger than the picture", 5, 3, {10, 10}, 1, 1, 5, 3},
        {"the tile wider, not higher", 5, 7, {9, 2}, 1, 4, 5, 1},
        {"the tile is the picture", 5, 3, {5, 3}, 1, 1, 5, 3},
        {"one pixel a tile", 3, 2, {1, 1}, 3, 2, 1, 1},
        {"a row of 65,535 pixels", 7, 2, {65535, 1}, 1, 2, 7, 1},
        {"a one-pixel-wide picture", 1, 9, {4, 4}, 1, 3, 1, 1},
    };
    for (const GridCase& c : cases) {
        TileGrid grid;
        ASSERT_EQ(tile_grid(c.width, c.height, c.tile, grid), Reason::ok) << c.name;
        EXPECT_EQ(grid.columns, c.columns) << c.name;
        EXPECT_EQ(grid.rows, c.rows) << c.name;
        const Picture picture = coordinate_picture(c.width, c.height);
        Picture last;
        // Compared with the sizes written in the table, because expect_tiles_rebuild works out its
        // own from the grid.
        ASSERT_EQ(cut_tile(picture, grid, grid.rows - 1, grid.columns - 1, last), Reason::ok) << c.name;
        EXPECT_EQ(last.width, c.last_width) << c.name;
        EXPECT_EQ(last.height, c.last_height) << c.name;
        expect_tiles_rebuild(picture, grid, c.name);
    }
}

TEST(Tiles, A640x480SheetIn64x64TilesIs80Files)
{
    TileGrid grid;
    // 480 / 64 is 7.5, so there are 8 rows of 10 tiles, the last row 32 pixels high.
    ASSERT_EQ(tile_grid(640, 480, {64, 64}, grid), Reason::ok);
    EXPECT_EQ(grid.columns * grid.rows, 80u);
    expect_tiles_rebuild(coordinate_picture(640, 480), grid, "640x480");
}

TEST(Tiles, APalettizedPicturesTilesKeepItsTable)
{
    const std::vector<Rgba8> table{opaque(1, 2, 3), {4, 5, 6, 0}, opaque(7, 8, 9)};
    const Picture picture = palettized_picture(3, 2, table, {0, 1, 2, 2, 1, 0});
    TileGrid grid;
    ASSERT_EQ(tile_grid(3, 2, {2, 2}, grid), Reason::ok);
    Picture tile;
    // Column 1 is the picture's third column alone, so its indices are 2 from the upper row and 0
    // from the lower. The table stays whole, which keeps the indices valid without renumbering.
    ASSERT_EQ(cut_tile(picture, grid, 0, 1, tile), Reason::ok);
    EXPECT_EQ(tile.width, 1u);
    EXPECT_EQ(tile.indices, (std::vector<std::uint8_t>{2, 0}));
    EXPECT_EQ(tile.table, table);
    EXPECT_TRUE(tile.pixels.empty());
}

TEST(Tiles, RefusesBadTileSizesAndPlaces)
{
    // A zero side or more than 65,535 pixels is refused; 256 x 256 is one pixel too many. The last
    // size would wrap to 1 if multiplied in 32 bits.
    const TileSize bad[] = {{0, 8}, {8, 0}, {0, 0}, {256, 256}, {65536, 1}, {1, 65536}, {4294967295u, 4294967295u}};
    for (const TileSize size : bad) {
        TileGrid grid;
        EXPECT_EQ(tile_grid(10, 10, size, grid), Reason::bad_tile_size) << size.width << "x" << size.height;
    }
    TileGrid grid;
    ASSERT_EQ(tile_grid(4, 4, {255, 257}, grid), Reason::ok);  // 65,535 pixels
    const Picture picture = coordinate_picture(4, 4);
    Picture tile;
    // The tile covers the whole 4 x 4 picture, so row 0, column 0 is the one place in the grid.
    EXPECT_EQ(cut_tile(picture, grid, 1, 0, tile), Reason::invalid_image);
    EXPECT_EQ(cut_tile(picture, grid, 0, 1, tile), Reason::invalid_image);
    TileGrid other;
    // A grid made for a 5 x 4 picture does not fit this 4 x 4 one, even for a tile that lies
    // inside both.
    ASSERT_EQ(tile_grid(5, 4, {2, 2}, other), Reason::ok);
    EXPECT_EQ(cut_tile(picture, other, 0, 0, tile), Reason::invalid_image);
    EXPECT_EQ(tile.width, 0u);
}

TEST(ParseTileSize, ReadsWxHOnly)
{
    const auto size = parse_tile_size("64x32");
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, 64u);
    EXPECT_EQ(size->height, 32u);
    // Signs, spaces, a capital X and trailing text are refused, as is 4294967296, one more than 32
    // bits hold.
    for (const char* text : {"", "64", "64x", "x64", "64X64", "64x64x1", " 64x64", "64 x64", "-1x4", "+1x4",
                             "4294967296x1", "6.4x4"}) {
        EXPECT_FALSE(parse_tile_size(text).has_value()) << text;
    }
}

TEST(TileNames, ArePaddedToTheLargestIndexAndSortInRowThenColumnOrder)
{
    EXPECT_EQ(tile_name_suffix(0, 1, 1, 2), ".r00c01");
    EXPECT_EQ(tile_name_suffix(7, 9, 8, 10), ".r07c09");
    // The width comes from the largest index, not the count, and is at least two digits: 101
    // columns end at index 100, so 99 becomes 099.
    EXPECT_EQ(tile_name_suffix(3, 99, 4, 101), ".r03c099");
    EXPECT_EQ(tile_name_suffix(1000, 0, 1001, 1), ".r1000c00");

    // Every name of grids up to 12 x 103 is new and sorts as its tile does.
    for (const auto& [rows, columns] : {std::pair{12u, 103u}, std::pair{1u, 1u}, std::pair{101u, 9u}}) {
        std::vector<std::string> names;
        for (std::uint32_t row = 0; row < rows; ++row) {
            for (std::uint32_t column = 0; column < columns; ++column) {
                names.push_back(tile_name_suffix(row, column, rows, columns));
            }
        }
        // Without the padding, c100 would sort before c99.
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << rows << "x" << columns;
        // is_sorted accepts equal neighbours, so the set is what shows that no name repeats.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << rows << "x" << columns;
    }
}

}  // namespace
