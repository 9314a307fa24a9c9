// Composing frame N of a GIF file from its images, after giflib has decoded
// each one: plain records, no giflib.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

// A rectangle of the screen, already clipped to it.
struct GifRect {
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

enum class GifDisposal : std::uint8_t { keep, background, previous };

// One image as drawn: where it lies on the screen, its table in force as
// 8-bit colours (the transparent entry with alpha 0), its transparent index
// and what becomes of its rectangle before the next image is drawn.
struct GifFrame {
    GifRect rect;
    std::vector<Rgba8> table;
    std::optional<std::uint8_t> transparent;
    GifDisposal disposal = GifDisposal::keep;
    std::uint8_t background = 0;  // the screen's background index in table (0 when past it)
};

// The screen as composed so far, one colour a pixel, and what lay under
// the last image where it is to be restored to that.
struct GifCanvas {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<Rgba8> pixels;
    std::vector<Rgba8> saved;  // the last image's rectangle before it was drawn (disposal 3)
};

// The screen's indices (plane, width x height) as frame 1 leaves them: a
// palettized picture with frame's table.
Picture palettized_first_frame(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> plane,
                               const GifFrame& frame);

// A canvas showing frame 1, first, whose description is frame.
GifCanvas start_canvas(const Picture& first, const GifFrame& frame);

// Disposes of the rectangle of frame, the image drawn last.
void dispose_frame(GifCanvas& canvas, const GifFrame& frame);

// Draws the image of frame, whose indices lie at their place in plane (a
// width x height block of the screen's size), over the canvas.
void draw_frame(GifCanvas& canvas, const GifFrame& frame, const std::vector<std::uint8_t>& plane);

// The canvas as a picture: palettized when its colours fit in 256 entries
// starting with the table of last, the image drawn last; else direct colour.
Picture finish_canvas(GifCanvas canvas, const GifFrame& last);

}  // namespace bmp2cbm
