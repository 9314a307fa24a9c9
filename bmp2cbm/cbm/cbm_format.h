// The CBM file format, stated once for the encoder and the decoder.
//
// A CBM file keeps only the palette entries a picture uses and stores its
// pixels as runs of equal indices. All numbers are little-endian:
//
//   offset  size   field
//   0       1      tag, the byte 0x63 ('c')
//   1       2      width
//   3       2      height
//   5       1      colour count N (1 to 255; 0 only for an empty picture)
//   6       2      data length L, in bytes
//   8       3N     palette: N entries of red, green, blue, each 0 to 63
//   8 + 3N  L      runs: L / 2 pairs of an index (below N) and a length (1 to 255)
//
// The file holds exactly 8 + 3N + L bytes. The palette lists the indices in
// use in ascending order of their index in the source picture; a picture
// that uses all 256 indices has its entries of equal colours merged into the
// one of the smallest index, and is refused when they are all distinct. The
// runs cover the pixels top row first, each row left to right, and a run
// carries on from the end of one row into the next; their lengths add up to
// width x height, which is at most 65,535. No run is longer than 255 pixels:
// 300 equal pixels give runs of 255 and 45.
//
// When the runs would take more bytes than the picture has pixels, they are
// not stored: the file then holds width 0, height 0, L = 0 and the palette
// only. An empty picture (width or height 0) keeps its width and height and
// has N = 0 and L = 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

inline constexpr std::uint8_t cbm_tag = 0x63;
inline constexpr std::size_t cbm_header_size = 8;
inline constexpr std::size_t cbm_max_run = 255;
inline constexpr std::size_t cbm_max_colour_count = 255;
inline constexpr std::size_t cbm_max_data_length = 0xFFFF;  // L is a 16-bit field

// The largest file a CBM header can describe (N = 255, L = 65,535). A reader
// that takes one byte more can tell every longer file from a valid one.
inline constexpr std::size_t cbm_max_file_size =
    cbm_header_size + palette_entry_size * cbm_max_colour_count + cbm_max_data_length;

}  // namespace bmp2cbm
