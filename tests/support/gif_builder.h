// GIF files made in memory with giflib's own encoder (EGif*), for tests
// that need GIFs of a chosen layout. Only builds that have giflib
// (BMP2CBM_HAVE_GIF, bmp2cbm/version.h) can make them; elsewhere make_gif
// returns nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bmp2cbm/base/records.h"

struct GifColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};
using GifTable = std::vector<GifColour>;  // filled up with black to 2^n entries; empty: no table

struct GifImagePlan {
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    bool interlaced = false;
    GifTable local_table;
    std::vector<std::uint8_t> pixels;  // width x height indices, top row first
};

struct GifPlan {
    std::uint16_t screen_width = 0;
    std::uint16_t screen_height = 0;
    std::uint8_t background = 0;
    GifTable global_table;
    std::string comment;            // a comment extension before the first image, when not empty
    bool graphics_control = false;  // a graphics control extension (index 1 transparent) before each image
    std::vector<GifImagePlan> images;
};

// The GIF89a file giflib's encoder writes for plan, rows in interlaced
// order where an image says so; empty when the encoder refuses the plan.
std::vector<std::uint8_t> make_gif(const GifPlan& plan);

// count distinct colours whose components are mostly not multiples of 4.
GifTable distinct_gif_colours(std::size_t count);

// One image of width x height covering the screen, with a global table.
GifPlan single_image_gif(std::uint16_t width, std::uint16_t height, std::vector<std::uint8_t> pixels,
                         GifTable table);

// What decoding the file of plan gives, worked out from the plan: the
// screen, the first image put in place, the background index elsewhere
// (0 when past the table in force), the table in force as the palette.
bmp2cbm::IndexedImage expected_gif_picture(const GifPlan& plan);

// Offsets into the file of plan: the end of the screen descriptor and
// global table, the end of the first image's descriptor and local table.
std::size_t gif_screen_end(const GifPlan& plan);
std::size_t gif_first_descriptor_end(const GifPlan& plan);
