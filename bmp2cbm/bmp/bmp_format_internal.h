// The numbers of the BMP format that both the decoder and the encoder use.
//
// A BMP file starts with a 14-byte file header: the signature "BM", the file
// size, two reserved words and the offset of the pixel data. An info header
// follows whose first four bytes give its own size: 12 for the OS/2 1.x
// header (16-bit width and height, 3-byte colour entries), 16 to 64 for
// OS/2 2.x headers, 40 for the Windows header and 52, 56, 108 or 124 for its
// later versions (4-byte colour entries). Headers of 16 bytes and more share
// the layout of the 40-byte one. Behind the info header come the colour
// masks of a 40-byte bit-field header, the colour table, then, at the
// pixel-data offset, the rows: bottom row first unless the height is
// negative, each padded to a multiple of 4 bytes, or an RLE stream.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bmp2cbm {

inline constexpr std::uint32_t bmp_file_header_size = 14;
inline constexpr std::uint32_t bmp_os2_v1_header_size = 12;
inline constexpr std::uint32_t bmp_info_header_size = 40;  // the Windows header, and the fields all longer ones share
inline constexpr std::size_t bmp_table_entry_size = 4;      // blue, green, red, reserved
inline constexpr std::size_t bmp_os2_v1_table_entry_size = 3;

// The stride of a row of width pixels of bits each: padded to 4 bytes.
constexpr std::size_t bmp_row_stride(std::size_t width, unsigned bits)
{
    return (width * bits + 31) / 32 * 4;
}

}  // namespace bmp2cbm
