// Reading uncompressed rows: bottom row first unless stored top-down, each
// padded to a multiple of 4 bytes.
#include <algorithm>

#include "bmp/bmp_decode_steps.h"

namespace {

// Copies one row of 8-bit indices, adding offset; returns the largest index read.
std::uint8_t copy_row(ByteSpan source, std::uint8_t* row, std::size_t width, std::uint8_t offset)
{
    const std::uint8_t* in = source.data();
    std::uint8_t largest = 0;
    for (std::size_t x = 0; x < width; ++x) {
        const std::uint8_t index = in[x];
        largest = std::max(largest, index);
        row[x] = static_cast<std::uint8_t>(index + offset);
    }
    return largest;
}

// Unpacks one row of 1, 2 or 4-bit indices, most significant bits first,
// adding offset; returns the largest index read.
std::uint8_t unpack_row(ByteSpan source, std::uint8_t* row, std::size_t width, unsigned bits,
                        std::uint8_t offset)
{
    const std::uint8_t* in = source.data();
    const unsigned mask = (1u << bits) - 1;
    std::uint8_t largest = 0;
    for (std::size_t x = 0; x < width; ++x) {
        const std::size_t bit = x * bits;
        const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
        const auto index = static_cast<std::uint8_t>(in[bit / 8] >> shift & mask);
        largest = std::max(largest, index);
        row[x] = static_cast<std::uint8_t>(index + offset);
    }
    return largest;
}

}  // namespace

LoadStatus read_uncompressed_rows(ByteCursor& cursor, const PictureLayout& layout,
                                  std::vector<std::uint8_t>& pixels, std::uint8_t index_offset)
{
    const std::size_t width = layout.width;
    const std::size_t height = layout.height;
    if (pixels.empty()) {
        return LOAD_OK;
    }
    const std::size_t row_bits = width * layout.bits_per_pixel;
    const std::size_t row_bytes = (row_bits + 7) / 8;
    const std::size_t stride = (row_bits + 31) / 32 * 4;
    // The padding behind the last row is not needed.
    ByteSpan rows;
    LoadStatus status = skip_to(cursor, layout.pixel_data_offset);
    if (status == LOAD_OK) {
        status = take_bytes(cursor, stride * (height - 1) + row_bytes, rows);
    }
    if (status != LOAD_OK) {
        return status;
    }
    std::uint8_t largest = 0;
    for (std::size_t stored = 0; stored < height; ++stored) {
        const std::size_t y = layout.top_down ? stored : height - 1 - stored;
        const ByteSpan source = rows.subspan(stored * stride, row_bytes);
        std::uint8_t* row = pixels.data() + y * width;
        const std::uint8_t row_largest =
            layout.bits_per_pixel == 8 ? copy_row(source, row, width, index_offset)
                                       : unpack_row(source, row, width, layout.bits_per_pixel, index_offset);
        largest = std::max(largest, row_largest);
    }
    return largest < layout.colours_used ? LOAD_OK : LOAD_CORRUPT;
}
