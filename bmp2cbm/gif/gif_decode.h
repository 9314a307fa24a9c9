// Decoding GIF pictures held in memory, with giflib: one frame of the file,
// composed on the logical screen as a viewer shows it.
//
// The picture has the logical screen's size. Frame 1 is the first image at
// its position, its pixels outside the screen dropped, every pixel it does
// not cover taking the screen's background index (0 when that lies past the
// table in force); the table in force, the image's local one or else the
// global one, is the picture's table, and the indices are kept as stored.
// As a Picture, the entry of the frame's transparent index (its graphics
// control extension) has alpha 0, every other entry 255; as an
// IndexedImage, the table becomes the palette (each component >> 2) and a
// transparent index is an index like any other.
//
// Frame N (DecodeLimits::frame) is frame 1 followed by each later image
// drawn at its position: its transparent pixels leave what lies below, and
// before the next image is drawn its rectangle is disposed of as its
// graphics control extension says:
//   0 (none) and 1 (keep): left as drawn;
//   2 (restore to background): to transparent, holding the colour of its
//     transparent index, when the image has one, else to the screen's
//     background index's colour in its table in force, opaque, as Pillow
//     shows it;
//   3 (restore to previous): to what lay there before the image was drawn;
//     for frame 1, which has nothing before it, to transparent when it has
//     a transparent index, else it stays, as Pillow shows it.
// The composed frame is palettized when its colours fit in 256 entries: the
// last image's table in force (with its transparent entry), followed by
// the colours of earlier images it lacks; otherwise it is direct colour.
// Images reaching past the screen are clipped to it, for every frame.
//
// Where Pillow 9.4 shows a frame otherwise, this decoder keeps to the file:
// Pillow paints what frame 1 leaves uncovered with index 0 (here the
// background index), grows the screen under an image reaching past it,
// carries a disposal method over to later images that give none (here
// each image's own, 0 meaning keep), and, when frame 1 has no transparent
// index, shows a rectangle restored to transparent opaque in its stored
// colour (here the same colour with alpha 0).
//
// giflib reads through an input function that hands out bytes only in the
// order asked for and never past the input's end or gif_extent(limits), so
// any prefix of a file decodes either as truncated or exactly as the whole
// file; the file is read no further than the end of the frame's data
// sub-blocks. The screen's and every image's sizes are checked against
// max_pixels before any pixel memory is obtained. Without giflib in the
// build, every GIF file is refused as unsupported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

// The decoder looks at no byte past this far into a file for frame 1 of at
// most 65,535 pixels. The largest such image needs at most about 97 KiB of
// LZW data (65,535 codes of 12 bits at worst, in sub-blocks of 255 bytes)
// and 1.5 KiB of colour tables; the rest leaves room for comments and
// application blocks (XMP, ICC profiles) before it.
inline constexpr std::size_t max_gif_extent = std::size_t{1} << 20;

// How far into a file decoding looks under limits: max_gif_extent for each
// started 65,535 pixels of max_pixels, for each frame up to the one asked
// for (at least one of each).
std::size_t gif_extent(const DecodeLimits& limits);

// Decodes frame limits.frame of a GIF file held in memory into picture,
// within limits.max_pixels. A frame past the last is Reason::no_such_frame
// (and so is frame 0). On failure picture is left empty.
Reason decode_gif(std::span<const std::uint8_t> bytes, Picture& picture,
                              const DecodeLimits& limits = {});

// Decodes the first image of a GIF file held in memory, within 65,535
// pixels. On failure image is left empty.
Reason decode_gif(std::span<const std::uint8_t> bytes, IndexedImage& image);

// The number of images of a GIF file held in memory: their descriptors are
// read and their data sub-blocks skipped, never decoded. frames counts the
// images read whole before the trailer, or before the failure when the
// reason is another than ok (a file cut short gives gif_truncated with the
// images before the cut).
Reason count_gif_frames(std::span<const std::uint8_t> bytes, unsigned& frames);

}  // namespace bmp2cbm
