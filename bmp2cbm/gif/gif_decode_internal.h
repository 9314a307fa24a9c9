// The steps of decoding a GIF file with giflib, shared by the files of gif/.
//
// giflib reads through GifInput, which hands out the bytes in the order
// asked for and notes when it is asked for a byte past the end of the input
// or past max_gif_extent. A giflib call that fails after such a request
// ends as truncated or too large whatever error giflib reports, so any
// prefix of a file decodes either as truncated or exactly as the whole file
// does.
#pragma once

#include <gif_lib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "bmp2cbm/gif/gif_decode.h"

namespace bmp2cbm {

struct GifInput {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
    bool wanted_past_extent = false;  // asked for a byte at or past max_gif_extent
    bool wanted_past_end = false;     // asked for a byte at or past the end of bytes
};

struct GifCloser {
    void operator()(GifFileType* gif) const;
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// Opens giflib on input, which reads the signature, the logical screen
// descriptor and the global colour table.
Reason open_gif(GifInput& input, GifHandle& gif);

// The reason a giflib call failed with the error code error: truncated or
// too large when it asked for bytes it could not have, otherwise what the
// error code says.
Reason gif_failure_reason(const GifInput& input, int error);

// Skips the extensions before the first image, without keeping their data,
// and reads the image's descriptor and local colour table.
Reason read_first_image_descriptor(const GifInput& input, GifFileType& gif);

// Where the first image goes on the screen and which colours it uses.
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

// Reason::gif_screen_too_large unless the screen holds at most
// max_pixel_count pixels.
Reason check_screen_size(const GifFileType& gif);

// Fills layout from the screen and image descriptors.
Reason plan_gif_picture(const GifFileType& gif, GifLayout& layout);

// Reads the image's rows into screen (screen_width x screen_height indices,
// each already the background index), dropping what falls outside it, then
// the rest of its data sub-blocks. Every index must lie within the table in
// force.
Reason read_gif_pixels(const GifInput& input, GifFileType& gif, const GifLayout& layout,
                           std::vector<std::uint8_t>& screen);

// The palette block of the table in force: each component >> 2, zero behind
// the table.
void fill_gif_palette(const ColorMapObject& table, Palette& palette);

}  // namespace bmp2cbm
