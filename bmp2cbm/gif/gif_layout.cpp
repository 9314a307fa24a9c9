// The size of the screen and of the first image, the table in force and
// the background index, and the palette made from that table.
#include <algorithm>

#include "bmp2cbm/gif/gif_decode_internal.h"

namespace bmp2cbm {

namespace {

bool fits_data_model(GifWord width, GifWord height)
{
    return std::uint64_t(width) * std::uint64_t(height) <= max_pixel_count;
}

}  // namespace

Reason check_screen_size(const GifFileType& gif)
{
    return fits_data_model(gif.SWidth, gif.SHeight) ? Reason::ok : Reason::gif_screen_too_large;
}

Reason plan_gif_picture(const GifFileType& gif, GifLayout& layout)
{
    const GifImageDesc& image = gif.Image;
    if (!fits_data_model(image.Width, image.Height)) {
        return Reason::gif_image_too_large;
    }
    // No table gives no colours: every index lies past the end of a table
    // of no entries.
    const ColorMapObject* table = image.ColorMap != nullptr ? image.ColorMap : gif.SColorMap;
    if (table == nullptr || table->ColorCount <= 0) {
        return Reason::gif_no_colour_table;
    }
    // giflib reads every side and position from a 16-bit field.
    layout.screen_width = static_cast<std::uint16_t>(gif.SWidth);
    layout.screen_height = static_cast<std::uint16_t>(gif.SHeight);
    layout.left = static_cast<std::uint16_t>(image.Left);
    layout.top = static_cast<std::uint16_t>(image.Top);
    layout.width = static_cast<std::uint16_t>(image.Width);
    layout.height = static_cast<std::uint16_t>(image.Height);
    layout.interlaced = image.Interlace;
    layout.table = table;
    layout.background = gif.SBackGroundColor < table->ColorCount ? static_cast<std::uint8_t>(gif.SBackGroundColor) : 0;
    return Reason::ok;
}

void fill_gif_palette(const ColorMapObject& table, Palette& palette)
{
    palette.fill(0);
    const std::size_t entries = std::min<std::size_t>(static_cast<std::size_t>(table.ColorCount), palette_entry_count);
    for (std::size_t i = 0; i < entries; ++i) {
        const GifColorType& colour = table.Colors[i];
        palette[palette_entry_size * i] = to_6_bits(colour.Red);
        palette[palette_entry_size * i + 1] = to_6_bits(colour.Green);
        palette[palette_entry_size * i + 2] = to_6_bits(colour.Blue);
    }
}

}  // namespace bmp2cbm
