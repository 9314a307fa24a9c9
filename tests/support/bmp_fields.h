// Reads the header fields of a BMP file the way a test checks them, without
// the decoder under test: little-endian numbers at their fixed offsets.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "support/bmp_builder.h"

struct BmpFields {
    std::uint32_t file_size = 0, pixel_offset = 0, info_size = 0;
    std::int32_t width = 0, height = 0;
    std::uint16_t planes = 0, bits_per_pixel = 0;
    std::uint32_t compression = 0, image_size = 0, colour_count = 0, important_colours = 0;
};

inline std::uint32_t u32_at(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// bytes must hold at least the 54 bytes of the two headers.
inline BmpFields bmp_fields(const std::vector<std::uint8_t>& bytes)
{
    BmpFields f;
    f.file_size = u32_at(bytes, 2);
    f.pixel_offset = u32_at(bytes, 10);
    f.info_size = u32_at(bytes, 14);
    f.width = static_cast<std::int32_t>(u32_at(bytes, 18));
    f.height = static_cast<std::int32_t>(u32_at(bytes, 22));
    f.planes = static_cast<std::uint16_t>(bytes[26] | bytes[27] << 8);
    f.bits_per_pixel = static_cast<std::uint16_t>(bytes[28] | bytes[29] << 8);
    f.compression = u32_at(bytes, 30);
    f.image_size = u32_at(bytes, 34);
    f.colour_count = u32_at(bytes, 46);
    f.important_colours = u32_at(bytes, 50);
    return f;
}

// Colour table entry i of a file with a 40-byte info header.
inline Rgb table_colour(const std::vector<std::uint8_t>& bytes, std::size_t i)
{
    const std::size_t at = 54 + 4 * i;
    return {bytes[at + 2], bytes[at + 1], bytes[at]};
}

inline bool operator==(const Rgb& a, const Rgb& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

inline void PrintTo(const Rgb& c, std::ostream* out)
{
    *out << "(" << int{c.red} << ", " << int{c.green} << ", " << int{c.blue} << ")";
}
