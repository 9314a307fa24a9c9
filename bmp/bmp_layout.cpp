// Checking the header fields and working out the picture's layout.
#include <algorithm>

#include "bmp/bmp_decode_steps.h"

namespace {

constexpr std::int64_t max_side = 65535;
constexpr std::uint64_t table_entry_size_os2_v1 = 3;
constexpr std::uint64_t table_entry_size = 4;

bool is_bmp_bit_depth(std::uint16_t bits)
{
    switch (bits) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: case 64: return true;
    default: return false;
    }
}

// LOAD_OK for the kinds this decoder reads: 1, 2, 4 or 8 bits uncompressed,
// RLE8 at 8 bits and RLE4 at 4 bits, stored bottom row first.
LoadStatus check_picture_kind(const BmpHeaders& headers)
{
    const std::uint16_t bits = headers.bits_per_pixel;
    const std::uint32_t compression = headers.compression;
    if (bits == 0) {
        // Only an embedded JPEG or PNG picture leaves the depth to itself.
        const bool embedded = compression == COMPRESSION_JPEG || compression == COMPRESSION_PNG;
        return embedded ? LOAD_UNSUPPORTED : LOAD_CORRUPT;
    }
    if (!is_bmp_bit_depth(bits)) {
        return LOAD_CORRUPT;
    }
    switch (compression) {
    case COMPRESSION_NONE: return bits <= 8 ? LOAD_OK : LOAD_UNSUPPORTED;
    case COMPRESSION_RLE8: return bits == 8 && headers.height >= 0 ? LOAD_OK : LOAD_CORRUPT;
    case COMPRESSION_RLE4: return bits == 4 && headers.height >= 0 ? LOAD_OK : LOAD_CORRUPT;
    default: return LOAD_UNSUPPORTED;
    }
}

bool fits_data_model(const BmpHeaders& headers)
{
    const std::int64_t width = headers.width;
    const std::int64_t height = headers.height < 0 ? -headers.height : headers.height;
    return width >= 0 && width <= max_side && height <= max_side &&
           width * height <= std::int64_t{max_pixel_count};
}

// Works out where the colour table lies and how many of its entries are
// used. The table the header declares must end before the pixels.
LoadStatus plan_colour_table(const BmpHeaders& headers, PictureLayout& layout)
{
    const std::uint64_t start = std::uint64_t{file_header_size} + headers.info_header_size;
    const std::uint64_t room = headers.pixel_data_offset - start;
    const std::uint64_t addressable = std::uint64_t{1} << layout.bits_per_pixel;
    std::uint64_t declared = 0;
    if (headers.info_header_size == os2_v1_header_size) {
        // No colour count: 2^bits entries, or as many as fit before the pixels.
        layout.colour_entry_size = table_entry_size_os2_v1;
        declared = std::min(addressable, room / table_entry_size_os2_v1);
    } else {
        layout.colour_entry_size = table_entry_size;
        declared = headers.colour_count == 0 ? addressable : headers.colour_count;
        if (declared * table_entry_size > room) {
            return LOAD_CORRUPT;
        }
    }
    layout.colour_table_start = start;
    layout.colours_used = static_cast<std::size_t>(std::min(declared, addressable));
    return LOAD_OK;
}

Compression compression_of(std::uint32_t compression)
{
    switch (compression) {
    case COMPRESSION_RLE8: return COMPRESSION_RLE8;
    case COMPRESSION_RLE4: return COMPRESSION_RLE4;
    default: return COMPRESSION_NONE;
    }
}

}  // namespace

LoadStatus plan_picture(const BmpHeaders& headers, PictureLayout& layout)
{
    if (const LoadStatus status = check_picture_kind(headers); status != LOAD_OK) {
        return status;
    }
    if (!fits_data_model(headers)) {
        return LOAD_TOO_LARGE;
    }
    layout.width = static_cast<std::uint16_t>(headers.width);
    layout.height = static_cast<std::uint16_t>(headers.height < 0 ? -headers.height : headers.height);
    layout.top_down = headers.height < 0;
    layout.bits_per_pixel = headers.bits_per_pixel;
    layout.compression = compression_of(headers.compression);
    layout.pixel_data_offset = headers.pixel_data_offset;
    return plan_colour_table(headers, layout);
}
