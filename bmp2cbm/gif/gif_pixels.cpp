// The first image's rows: decoded by giflib one row at a time, in stored
// order, put in place on the screen and checked against the table in force.
#include <algorithm>
#include <cstring>

#include "bmp2cbm/base/largest_byte_internal.h"
#include "bmp2cbm/gif/gif_decode_internal.h"

namespace bmp2cbm {

namespace {

// The rows of an image in stored order: one pass from the top, or the four
// interlaced passes (every 8th row from row 0, every 8th from row 4, every
// 4th from row 2, every 2nd from row 1).
struct RowPass {
    std::uint32_t first;
    std::uint32_t step;
};
constexpr RowPass progressive_passes[] = {{0, 1}};
constexpr RowPass interlaced_passes[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};

// Reads the data sub-blocks that follow the last pixel, up to the block
// terminator. giflib does this itself behind the last row; an image of no
// pixels has no last row.
Reason skip_image_data(const GifInput& input, GifFileType& gif)
{
    GifByteType* block = nullptr;
    do {
        if (DGifGetCodeNext(&gif, &block) == GIF_ERROR) {
            return gif_failure_reason(input, gif.Error);
        }
    } while (block != nullptr);
    return Reason::ok;
}

}  // namespace

Reason read_gif_pixels(const GifInput& input, GifFileType& gif, const GifLayout& layout,
                           std::vector<std::uint8_t>& screen)
{
    if (layout.width == 0 || layout.height == 0) {
        return skip_image_data(input, gif);
    }
    // A row that lies wholly on the screen is decoded straight into it; any
    // other row goes through row, and only its part on the screen is kept.
    const std::size_t right = std::size_t{layout.left} + layout.width;
    const std::size_t visible = layout.left < layout.screen_width
                                    ? std::min<std::size_t>(right, layout.screen_width) - layout.left
                                    : 0;
    const bool rows_fit = visible == layout.width;
    std::vector<std::uint8_t> row;
    if (!rows_fit || std::size_t{layout.top} + layout.height > layout.screen_height) {
        row.resize(layout.width);
    }
    const std::span<const RowPass> passes = layout.interlaced ? std::span<const RowPass>(interlaced_passes)
                                                              : std::span<const RowPass>(progressive_passes);
    for (const RowPass& pass : passes) {
        for (std::uint32_t y = pass.first; y < layout.height; y += pass.step) {
            const std::size_t screen_y = std::size_t{layout.top} + y;
            std::uint8_t* const place = screen_y < layout.screen_height && visible > 0
                                            ? screen.data() + screen_y * layout.screen_width + layout.left
                                            : nullptr;
            std::uint8_t* const target = place != nullptr && rows_fit ? place : row.data();
            if (DGifGetLine(&gif, target, layout.width) == GIF_ERROR) {
                return gif_failure_reason(input, gif.Error);
            }
            if (largest_byte({target, layout.width}) >= layout.table->ColorCount) {
                return Reason::gif_index_past_table;
            }
            if (place != nullptr && target != place) {
                std::memcpy(place, target, visible);
            }
        }
    }
    return Reason::ok;
}

}  // namespace bmp2cbm
