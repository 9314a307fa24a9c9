// Composing frame N of a GIF file: frame 1 as its indices, each later image
// drawn over the colours of the screen, disposals between them, and the
// result palettized where its colours allow.
#include <algorithm>
#include <unordered_map>

#include "bmp2cbm/gif/gif_compose_internal.h"

namespace bmp2cbm {

namespace {

std::uint32_t packed(Rgba8 colour)
{
    return std::uint32_t{colour.red} | std::uint32_t{colour.green} << 8 | std::uint32_t{colour.blue} << 16 |
           std::uint32_t{colour.alpha} << 24;
}

// Calls visit(offset into the screen, offset into a rect-sized block) for
// every pixel of rect, row by row.
template <typename Visit>
void for_each_pixel(const GifCanvas& canvas, const GifRect& rect, Visit visit)
{
    for (std::uint32_t y = 0; y < rect.height; ++y) {
        const std::size_t row = (std::size_t{rect.top} + y) * canvas.width + rect.left;
        for (std::uint32_t x = 0; x < rect.width; ++x) {
            visit(row + x, std::size_t{y} * rect.width + x);
        }
    }
}

void fill_rect(GifCanvas& canvas, const GifRect& rect, Rgba8 colour)
{
    for_each_pixel(canvas, rect, [&](std::size_t at, std::size_t) { canvas.pixels[at] = colour; });
}

void save_rect(GifCanvas& canvas, const GifRect& rect)
{
    canvas.saved.resize(std::size_t{rect.width} * rect.height);
    for_each_pixel(canvas, rect, [&](std::size_t at, std::size_t in_rect) { canvas.saved[in_rect] = canvas.pixels[at]; });
}

// The transparent entry of frame; a transparent index past the table names
// no colour, and gives transparent black.
Rgba8 transparent_colour(const GifFrame& frame)
{
    return *frame.transparent < frame.table.size() ? frame.table[*frame.transparent] : Rgba8{0, 0, 0, 0};
}

// The colour a disposed-of rectangle takes: the transparent entry, or else
// the background entry, opaque.
Rgba8 restored_colour(const GifFrame& frame)
{
    if (frame.transparent) {
        return transparent_colour(frame);
    }
    Rgba8 colour = frame.table[frame.background];
    colour.alpha = 255;
    return colour;
}

// The indices of canvas in a table that starts with table and takes on the
// canvas's other colours in order of first appearance; false when they need
// more than 256 entries.
bool index_canvas(const GifCanvas& canvas, std::vector<Rgba8>& table, std::vector<std::uint8_t>& indices)
{
    std::unordered_map<std::uint32_t, std::uint8_t> index_of;
    for (std::size_t i = table.size(); i-- > 0;) {
        index_of[packed(table[i])] = static_cast<std::uint8_t>(i);  // the first of equal entries wins
    }
    indices.resize(canvas.pixels.size());
    for (std::size_t i = 0; i < canvas.pixels.size(); ++i) {
        const auto [place, added] = index_of.try_emplace(packed(canvas.pixels[i]), std::uint8_t{0});
        if (added) {
            if (table.size() == 256) {
                return false;
            }
            place->second = static_cast<std::uint8_t>(table.size());
            table.push_back(canvas.pixels[i]);
        }
        indices[i] = place->second;
    }
    return true;
}

}  // namespace

Picture palettized_first_frame(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> plane,
                               const GifFrame& frame)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.indices = std::move(plane);
    picture.table = frame.table;
    return picture;
}

GifCanvas start_canvas(const Picture& first, const GifFrame& frame)
{
    GifCanvas canvas;
    canvas.width = first.width;
    canvas.height = first.height;
    canvas.pixels.resize(first.indices.size());
    std::transform(first.indices.begin(), first.indices.end(), canvas.pixels.begin(),
                   [&](std::uint8_t index) { return frame.table[index]; });
    // Nothing lies under frame 1: restoring it to what was there before
    // leaves it transparent where it has a transparent index.
    if (frame.disposal == GifDisposal::previous) {
        if (frame.transparent) {
            canvas.saved.assign(std::size_t{frame.rect.width} * frame.rect.height, transparent_colour(frame));
        } else {
            save_rect(canvas, frame.rect);
        }
    }
    return canvas;
}

void dispose_frame(GifCanvas& canvas, const GifFrame& frame)
{
    switch (frame.disposal) {
    case GifDisposal::keep: return;
    case GifDisposal::background: fill_rect(canvas, frame.rect, restored_colour(frame)); return;
    case GifDisposal::previous:
        for_each_pixel(canvas, frame.rect,
                       [&](std::size_t at, std::size_t in_rect) { canvas.pixels[at] = canvas.saved[in_rect]; });
        return;
    }
}

void draw_frame(GifCanvas& canvas, const GifFrame& frame, const std::vector<std::uint8_t>& plane)
{
    if (frame.disposal == GifDisposal::previous) {
        save_rect(canvas, frame.rect);
    }
    for_each_pixel(canvas, frame.rect, [&](std::size_t at, std::size_t) {
        const std::uint8_t index = plane[at];
        if (index != frame.transparent) {
            Rgba8 colour = frame.table[index];
            colour.alpha = 255;
            canvas.pixels[at] = colour;
        }
    });
}

Picture finish_canvas(GifCanvas canvas, const GifFrame& last)
{
    Picture picture;
    picture.width = canvas.width;
    picture.height = canvas.height;
    std::vector<Rgba8> table = last.table;
    if (index_canvas(canvas, table, picture.indices)) {
        picture.table = std::move(table);
    } else {
        picture.indices = {};
        picture.pixels = std::move(canvas.pixels);
    }
    return picture;
}

}  // namespace bmp2cbm
