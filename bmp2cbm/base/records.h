// The records every stage of the converter shares.
//
// A picture moves through the program in two shapes: as loaded from a
// picture file (IndexedImage: one palette index per pixel, a full 256-entry
// palette) and as stored in a CBM file (CbmImage: the palette compacted to
// the indices in use, the pixels as runs). Both are plain data; the stage
// that fills a record obtains its blocks, and free_indexed_image /
// free_cbm_image empty it.
//
// The data model is 16-bit: width and height fit in 16 bits and a picture
// holds at most 65,535 pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bmp2cbm {

// A palette entry is three bytes, red, green, blue, each a 6-bit component.
inline constexpr std::size_t palette_entry_size = 3;
inline constexpr std::size_t palette_entry_count = 256;
inline constexpr std::size_t palette_block_size = palette_entry_size * palette_entry_count;
inline constexpr std::uint8_t max_component = 63;

inline constexpr std::uint32_t max_pixel_count = 65535;
inline constexpr std::uint32_t max_side = 65535;

// An 8-bit colour component reduced to 6 bits, and a 6-bit one widened back
// so that 0 stays 0 and 63 becomes 255.
constexpr std::uint8_t to_6_bits(std::uint8_t component) { return component >> 2; }
constexpr std::uint8_t to_8_bits(std::uint8_t component)
{
    return static_cast<std::uint8_t>((component << 2) | (component >> 4));
}

struct IndexedImage {
    std::uint16_t height = 0;
    std::uint16_t width = 0;
    std::vector<std::uint8_t> pixels;   // width x height indices, top row first
    std::vector<std::uint8_t> palette;  // palette_block_size bytes
};

struct CbmImage {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t colour_count = 0;      // palette entries in use
    std::vector<std::uint8_t> palette;  // room for 256 entries; colour_count valid
    std::vector<std::uint8_t> data;     // pairs of index and run length
    std::uint32_t data_length = 0;      // bytes of data; 0 when no runs are stored
};

// Empty a record; safe on one that was never filled.
inline void free_indexed_image(IndexedImage& image) { image = IndexedImage{}; }
inline void free_cbm_image(CbmImage& cbm) { cbm = CbmImage{}; }

}  // namespace bmp2cbm
