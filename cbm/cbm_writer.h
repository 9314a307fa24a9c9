// Encoding pictures as CBM files.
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
// use in ascending order of their index in the source picture. The runs cover
// the pixels top row first, each row left to right, and a run carries on from
// the end of one row into the next; their lengths add up to width x height.
// No run is longer than 255 pixels: 300 equal pixels give runs of 255 and 45.
//
// When the runs would take more bytes than the picture has pixels, they are
// not stored: the file then holds width 0, height 0, L = 0 and the palette
// only. An empty picture (width or height 0) keeps its width and height and
// has N = 0 and L = 0.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/file_io.h"
#include "image/image_types.h"

inline constexpr std::uint8_t cbm_tag = 0x63;
inline constexpr std::size_t cbm_header_size = 8;
inline constexpr std::size_t cbm_max_run = 255;

enum EncodeStatus : std::uint8_t {
    ENCODE_OK = 0,
    ENCODE_TOO_MANY_COLOURS = 1,  // all 256 indices in use: N would not fit in a byte
    ENCODE_INVALID_IMAGE = 2,     // block sizes that do not match the record
};

const char* encode_status_text(EncodeStatus status);

// Compacts the palette, renumbers the pixels and stores the runs in cbm when
// they take no more bytes than the picture has pixels. encoded_length gets
// the bytes the runs take, whether or not they are stored. On failure cbm is
// left empty.
EncodeStatus build_cbm(const IndexedImage& image, CbmImage& cbm, std::uint32_t& encoded_length);

// build_cbm, then prints the encoded length to standard output in decimal,
// without a line end. Nothing is printed on failure.
EncodeStatus encode_cbm(const IndexedImage& image, CbmImage& cbm);

// The bytes of the CBM file for cbm.
std::vector<std::uint8_t> serialize_cbm(const CbmImage& cbm);

// Writes the CBM file for cbm to path, replacing it only once it is whole.
SaveStatus save_cbm(const std::string& path, const CbmImage& cbm);

// Empties cbm; safe on a record that was never filled.
void free_cbm_image(CbmImage& cbm);
