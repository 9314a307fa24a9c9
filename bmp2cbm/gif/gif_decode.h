// Decoding GIF pictures held in memory into an IndexedImage, with giflib.
//
// Only the first image counts, and the file is read no further than the end
// of its data sub-blocks; extensions before it are skipped. The picture has
// the logical screen's size: the first image sits at its position, its
// pixels outside the screen are dropped, and every pixel it does not cover
// takes the screen's background index (0 when that lies past the table in
// force). The table in force, the image's local one or else the global one,
// becomes the palette (each component >> 2), and the indices are kept as
// stored; a transparent index is an index like any other. Interlaced rows
// come out in row order. Without giflib in the build, every GIF file is
// refused as unsupported.
//
// giflib reads through an input function that hands out bytes only in the
// order asked for and never past the input's end or max_gif_extent, so any
// prefix of a file decodes either as truncated or exactly as the whole file.
// The screen's and the image's sizes are checked against the 16-bit data
// model before any pixel memory is obtained.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

// The decoder looks at no byte past this far into a file. The largest first
// image of the data model needs at most about 97 KiB of LZW data (65,535
// codes of 12 bits at worst, in sub-blocks of 255 bytes) and 1.5 KiB of
// colour tables; the rest leaves room for comments and application blocks
// (XMP, ICC profiles) before it.
inline constexpr std::size_t max_gif_extent = std::size_t{1} << 20;

// Decodes the first image of a GIF file held in memory. On failure image is
// left empty.
Reason decode_gif(std::span<const std::uint8_t> bytes, IndexedImage& image);

}  // namespace bmp2cbm
