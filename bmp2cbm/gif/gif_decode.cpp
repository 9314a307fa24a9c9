// Decoding a GIF file held in memory with giflib: the input function over
// the bytes, the walk over the records to each image, the image's layout
// and rows, and the frame asked for composed from them (gif_compose.cpp).
#include "bmp2cbm/gif/gif_decode.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "bmp2cbm/base/largest_byte_internal.h"
#include "bmp2cbm/gif/gif_compose_internal.h"
#include "bmp2cbm/gif/gif_signature_internal.h"

namespace bmp2cbm {

namespace {

// giflib reads through GifInput, which hands out the bytes in the order
// asked for and notes when it is asked for a byte past the end of the input
// or past extent. A giflib call that fails after such a request ends as
// truncated or too large whatever error giflib reports, so any prefix of a
// file decodes either as truncated or exactly as the whole file does.
struct GifInput {
    std::span<const std::uint8_t> bytes;
    std::size_t extent = max_gif_extent;
    std::size_t position = 0;
    bool wanted_past_extent = false;  // asked for a byte at or past extent
    bool wanted_past_end = false;     // asked for a byte at or past the end of bytes
};

// Hands giflib the next wanted bytes, all of them or none: a short read
// fails giflib's call at once. Nothing at or past the extent is handed
// out, even when the input holds it.
int read_gif_bytes(GifFileType* gif, GifByteType* destination, int wanted)
{
    GifInput& input = *static_cast<GifInput*>(gif->UserData);
    if (wanted <= 0) {
        return 0;
    }
    const std::size_t end = input.position + static_cast<std::size_t>(wanted);
    if (end > input.extent) {
        input.wanted_past_extent = true;
        return 0;
    }
    if (end > input.bytes.size()) {
        input.wanted_past_end = true;
        return 0;
    }
    std::memcpy(destination, input.bytes.data() + input.position, static_cast<std::size_t>(wanted));
    input.position = end;
    return wanted;
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// The reason a giflib call failed with the error code error: truncated or
// too large when it asked for bytes it could not have, otherwise what the
// error code says.
Reason gif_failure_reason(const GifInput& input, int error)
{
    // The extent first: a prefix of a file that needs bytes past it asks
    // for the same bytes as the whole file.
    if (input.wanted_past_extent) {
        return Reason::gif_past_extent;
    }
    if (input.wanted_past_end) {
        return Reason::gif_truncated;
    }
    // Every read was answered, so the data itself is at fault.
    switch (error) {
    case D_GIF_ERR_NOT_GIF_FILE: return Reason::unknown_kind;
    case D_GIF_ERR_NOT_ENOUGH_MEM: return Reason::no_memory;
    case D_GIF_ERR_IMAGE_DEFECT: return Reason::gif_lzw_defect;
    case D_GIF_ERR_EOF_TOO_SOON: return Reason::gif_lzw_short;
    case D_GIF_ERR_WRONG_RECORD: return Reason::gif_wrong_record;
    case D_GIF_ERR_READ_FAILED: return Reason::gif_code_size;  // giflib's answer to a code size above 8
    default: return Reason::gif_damaged;
    }
}

// Opens giflib on input after checking the signature; giflib reads the
// signature, the logical screen descriptor and the global colour table.
Reason open_gif(GifInput& input, GifHandle& gif)
{
    if (const Reason signature = check_gif_signature(input.bytes); signature != Reason::ok) {
        return signature;
    }
    int error = D_GIF_SUCCEEDED;
    gif.reset(DGifOpen(&input, read_gif_bytes, &error));
    return gif ? Reason::ok : gif_failure_reason(input, error);
}

bool fits(GifWord width, GifWord height, std::uint64_t max_pixels)
{
    return std::uint64_t(width) * std::uint64_t(height) <= max_pixels;
}

// What the graphics control extension before an image says of it.
struct GifControl {
    std::optional<std::uint8_t> transparent;
    GifDisposal disposal = GifDisposal::keep;
};

GifControl control_of(const GraphicsControlBlock& block)
{
    GifControl control;
    if (block.TransparentColor >= 0 && block.TransparentColor <= 255) {
        control.transparent = static_cast<std::uint8_t>(block.TransparentColor);
    }
    switch (block.DisposalMode) {
    case DISPOSE_BACKGROUND: control.disposal = GifDisposal::background; break;
    case DISPOSE_PREVIOUS: control.disposal = GifDisposal::previous; break;
    default: control.disposal = GifDisposal::keep; break;  // none, keep, and the undefined 4 to 7
    }
    return control;
}

// Reads one extension to its block terminator, keeping what a graphics
// control extension says in control. giflib hands each data sub-block out
// in a buffer of its own, which is dropped at once. A graphics control
// extension of another length than 4 is ignored.
bool read_extension(GifFileType& gif, GifControl& control)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(&gif, &code, &block) == GIF_ERROR) {
        return false;
    }
    GraphicsControlBlock graphics{};
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr &&
        DGifExtensionToGCB(block[0], block + 1, &graphics) == GIF_OK) {
        control = control_of(graphics);
    }
    while (block != nullptr) {
        if (DGifGetExtensionNext(&gif, &block) == GIF_ERROR) {
            return false;
        }
    }
    return true;
}

// Walks the records up to the next image and reads its descriptor and local
// colour table; found is false when the trailer comes first. control is
// what the extensions on the way say of the image.
Reason read_next_image_descriptor(const GifInput& input, GifFileType& gif, GifControl& control, bool& found)
{
    control = GifControl{};
    found = false;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(&gif, &type) == GIF_ERROR) {
            return gif_failure_reason(input, gif.Error);
        }
        switch (type) {
        case IMAGE_DESC_RECORD_TYPE:
            found = true;
            return DGifGetImageDesc(&gif) == GIF_ERROR ? gif_failure_reason(input, gif.Error) : Reason::ok;
        case EXTENSION_RECORD_TYPE:
            if (!read_extension(gif, control)) {
                return gif_failure_reason(input, gif.Error);
            }
            break;
        default: return Reason::ok;  // the trailer
        }
    }
}

// Where an image goes on the screen and which colours it uses.
struct GifLayout {
    std::uint16_t screen_width = 0;
    std::uint16_t screen_height = 0;
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    bool interlaced = false;
    const ColorMapObject* table = nullptr;  // the table in force, owned by giflib
    std::uint8_t background = 0;            // the index of uncovered pixels
};

Reason plan_gif_image(const GifFileType& gif, std::uint64_t max_pixels, GifLayout& layout)
{
    const GifImageDesc& image = gif.Image;
    if (!fits(image.Width, image.Height, max_pixels)) {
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

// The rows of an image in stored order: one pass from the top, or the four
// interlaced passes (every 8th row from row 0, every 8th from row 4, every
// 4th from row 2, every 2nd from row 1).
struct RowPass {
    std::uint32_t first;
    std::uint32_t step;
};
constexpr RowPass progressive_passes[] = {{0, 1}};
constexpr RowPass interlaced_passes[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};

// Reads the data sub-blocks up to the block terminator, without decoding
// them. giflib does this itself behind an image's last row; an image of no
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

// Reads the image's rows into screen (screen_width x screen_height
// indices), dropping what falls outside it, then the rest of its data
// sub-blocks. Every index must lie within the table in force.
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

// The image of layout as it is drawn: its rectangle clipped to the screen,
// its table in force in 8 bits with the transparent entry's alpha 0.
GifFrame describe_frame(const GifLayout& layout, const GifControl& control)
{
    GifFrame frame;
    const auto clip = [](std::uint32_t start, std::uint32_t length, std::uint32_t side) {
        return std::min(start + length, side) - std::min(start, side);
    };
    frame.rect.left = std::min<std::uint32_t>(layout.left, layout.screen_width);
    frame.rect.top = std::min<std::uint32_t>(layout.top, layout.screen_height);
    frame.rect.width = clip(layout.left, layout.width, layout.screen_width);
    frame.rect.height = clip(layout.top, layout.height, layout.screen_height);
    const std::size_t entries = std::min<std::size_t>(static_cast<std::size_t>(layout.table->ColorCount), 256);
    frame.table.resize(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        const GifColorType& colour = layout.table->Colors[i];
        frame.table[i] = Rgba8{colour.Red, colour.Green, colour.Blue, 255};
    }
    frame.transparent = control.transparent;
    if (control.transparent && *control.transparent < entries) {
        frame.table[*control.transparent].alpha = 0;
    }
    frame.disposal = control.disposal;
    frame.background = layout.background;
    return frame;
}

// Decodes the images of the file up to frame limits.frame and composes it.
Reason decode_frame(GifInput& input, const DecodeLimits& limits, Picture& picture)
{
    GifHandle gif;
    if (const Reason opened = open_gif(input, gif); opened != Reason::ok) {
        return opened;
    }
    if (!fits(gif->SWidth, gif->SHeight, limits.max_pixels)) {
        return Reason::gif_screen_too_large;
    }
    if (limits.frame == 0) {
        return Reason::no_such_frame;
    }
    const auto width = static_cast<std::uint32_t>(gif->SWidth);
    const auto height = static_cast<std::uint32_t>(gif->SHeight);
    std::vector<std::uint8_t> plane;  // the indices of the image read last, at their place on the screen
    GifCanvas canvas;
    GifFrame previous;
    for (unsigned number = 1;; ++number) {
        GifControl control;
        bool found = false;
        if (const Reason read = read_next_image_descriptor(input, *gif, control, found); read != Reason::ok) {
            return read;
        }
        if (!found) {
            return number == 1 ? Reason::gif_no_image : Reason::no_such_frame;
        }
        GifLayout layout;
        if (const Reason planned = plan_gif_image(*gif, limits.max_pixels, layout); planned != Reason::ok) {
            return planned;
        }
        if (number == 1) {
            plane.assign(std::size_t{width} * height, layout.background);
        }
        if (const Reason read = read_gif_pixels(input, *gif, layout, plane); read != Reason::ok) {
            return read;
        }
        GifFrame frame = describe_frame(layout, control);
        if (number == 1 && limits.frame == 1) {
            picture = palettized_first_frame(width, height, std::move(plane), frame);
            return Reason::ok;
        }
        if (number == 1) {
            canvas = start_canvas(palettized_first_frame(width, height, plane, frame), frame);
        } else {
            dispose_frame(canvas, previous);
            draw_frame(canvas, frame, plane);
            if (number == limits.frame) {
                picture = finish_canvas(std::move(canvas), frame);
                return Reason::ok;
            }
        }
        previous = std::move(frame);
    }
}

// Runs decode, which fills a record of its own, turning a failure to obtain
// memory into no_memory; result takes the record only when it succeeds.
template <typename Record, typename Decode>
Reason decode_into(Record& result, Decode decode)
{
    result = Record{};
    Record decoded;
    Reason reason = Reason::no_memory;
    try {
        reason = decode(decoded);
    } catch (const std::bad_alloc&) {
        reason = Reason::no_memory;
    }
    if (reason == Reason::ok) {
        result = std::move(decoded);
    }
    return reason;
}

// The palette block of a table: each component >> 2, zero behind the table.
Palette palette_of(const std::vector<Rgba8>& table)
{
    Palette palette{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        palette[palette_entry_size * i] = to_6_bits(table[i].red);
        palette[palette_entry_size * i + 1] = to_6_bits(table[i].green);
        palette[palette_entry_size * i + 2] = to_6_bits(table[i].blue);
    }
    return palette;
}

}  // namespace

std::size_t gif_extent(const DecodeLimits& limits)
{
    const std::uint64_t pixel_units =
        std::max<std::uint64_t>(1, limits.max_pixels / max_pixel_count + (limits.max_pixels % max_pixel_count != 0));
    const std::uint64_t frames = std::max(1u, limits.frame);
    const std::uint64_t most = std::numeric_limits<std::size_t>::max() / max_gif_extent;
    if (pixel_units > most || frames > most / pixel_units) {
        return std::numeric_limits<std::size_t>::max();
    }
    return static_cast<std::size_t>(pixel_units * frames) * max_gif_extent;
}

Reason decode_gif(std::span<const std::uint8_t> bytes, Picture& picture, const DecodeLimits& limits)
{
    return decode_into(picture, [&](Picture& decoded) {
        GifInput input{bytes, gif_extent(limits)};
        return decode_frame(input, limits, decoded);
    });
}

Reason decode_gif(std::span<const std::uint8_t> bytes, IndexedImage& image)
{
    return decode_into(image, [&](IndexedImage& decoded) {
        GifInput input{bytes, max_gif_extent};
        Picture picture;
        if (const Reason reason = decode_frame(input, DecodeLimits{max_pixel_count, 1}, picture); reason != Reason::ok) {
            return reason;
        }
        // Frame 1 is always palettized, within 16-bit sides.
        decoded.width = static_cast<std::uint16_t>(picture.width);
        decoded.height = static_cast<std::uint16_t>(picture.height);
        decoded.pixels = std::move(picture.indices);
        decoded.palette = palette_of(picture.table);
        return Reason::ok;
    });
}

Reason count_gif_frames(std::span<const std::uint8_t> bytes, unsigned& frames)
{
    frames = 0;
    try {
        GifInput input{bytes, std::numeric_limits<std::size_t>::max()};
        GifHandle gif;
        if (const Reason opened = open_gif(input, gif); opened != Reason::ok) {
            return opened;
        }
        for (;;) {
            GifControl control;
            bool found = false;
            if (const Reason read = read_next_image_descriptor(input, *gif, control, found); read != Reason::ok) {
                return read;
            }
            if (!found) {
                return frames == 0 ? Reason::gif_no_image : Reason::ok;
            }
            if (const Reason skipped = skip_image_data(input, *gif); skipped != Reason::ok) {
                return skipped;
            }
            ++frames;
        }
    } catch (const std::bad_alloc&) {
        return Reason::no_memory;
    }
}

}  // namespace bmp2cbm
