// Decoding GIF pictures held in memory into an IndexedImage.
//
// A GIF file (versions 87a and 89a alike) starts with the six-byte signature
// "GIF87a" or "GIF89a" and the logical screen descriptor: the screen's width
// and height, flags that say whether a global colour table of 2^n entries
// follows, and the background colour index. Records follow: extensions
// (graphics control, comments, application blocks), images and the trailer.
// Each image has a descriptor (position on the screen, width, height, flags
// for a local colour table and for interlaced rows), its optional local
// colour table, and its pixels as an LZW stream in data sub-blocks.
//
// The file is read with giflib, record by record, and only as far as the
// end of the first image's data sub-blocks; extensions before it are
// skipped without keeping their data, and whatever follows it (later
// images, the trailer) is never read.
//
// The picture has the logical screen's size. The first image sits at its
// position; its pixels that fall outside the screen are dropped, and every
// screen pixel it does not cover takes the screen's background colour index
// (index 0 when the background index lies past the end of the table in
// force). The table in force is the image's local colour table when it has
// one, otherwise the global table; it becomes the palette (component >> 2,
// zero behind the table), and the indices are kept as stored. Interlaced
// rows come out in row order. A transparent index is an index like any
// other: the colours are used as stored.
//
// Refused: a screen or first image of more than 65,535 pixels, or a file
// that needs bytes past max_gif_extent (LOAD_TOO_LARGE), both checked before
// any pixel memory is allocated; no colour table at all, an index past the
// end of the table in force, an LZW stream that is defective or ends before
// the image's last pixel, a record that is neither an extension nor an
// image, and a file without an image (LOAD_CORRUPT); a file that ends before
// a byte the image needs (LOAD_TRUNCATED); six first bytes that are neither
// signature (LOAD_UNKNOWN_KIND). Without giflib in the build every GIF file
// is LOAD_UNSUPPORTED.
//
// giflib reads through an input function that hands out bytes only in the
// order asked for and never past the input's end or max_gif_extent, so any
// prefix of a file decodes either as LOAD_TRUNCATED or exactly as the whole
// file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "bmp2cbm/base/image.h"
#include "bmp2cbm/base/reason.h"

namespace bmp2cbm {

// The decoder looks at no byte past this far into a file. The largest first
// image of the data model needs at most about 97 KiB of LZW data (65,535
// codes of 12 bits at worst, in sub-blocks of 255 bytes) and 1.5 KiB of
// colour tables; the rest leaves room for comments and application blocks
// (XMP, ICC profiles) before it. A file that would need more, such as one
// whose data sub-blocks go on for gigabytes, is refused as LOAD_TOO_LARGE.
inline constexpr std::size_t max_gif_extent = std::size_t{1} << 20;

// Decodes the first image of a GIF file held in memory. On failure image is
// left empty.
LoadStatus decode_gif(std::span<const std::uint8_t> bytes, IndexedImage& image);

}  // namespace bmp2cbm
