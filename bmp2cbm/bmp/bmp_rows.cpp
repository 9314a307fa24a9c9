// Reading uncompressed rows: bottom row first unless stored top-down, each
// padded to a multiple of 4 bytes. The rows are appended to the pixel block
// top row first, so the block holds nothing but copies of the pixels: an
// 8-bit row is one copy.
#include <algorithm>

#include "bmp2cbm/bmp/bmp_decode_internal.h"
#include "bmp2cbm/base/largest_byte_internal.h"

namespace bmp2cbm {

namespace {

// Appends one row of 1, 2 or 4-bit indices, unpacked most significant bits
// first; returns the largest index read.
std::uint8_t append_packed_row(ByteSpan source, std::vector<std::uint8_t>& pixels, std::size_t width,
                               unsigned bits)
{
    const std::size_t start = pixels.size();
    pixels.resize(start + width);
    std::uint8_t* row = pixels.data() + start;
    const std::uint8_t* in = source.data();
    const unsigned mask = (1u << bits) - 1;
    std::uint8_t largest = 0;
    for (std::size_t x = 0; x < width; ++x) {
        const std::size_t bit = x * bits;
        const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
        const auto index = static_cast<std::uint8_t>(in[bit / 8] >> shift & mask);
        largest = std::max(largest, index);
        row[x] = index;
    }
    return largest;
}

}  // namespace

Reason read_uncompressed_rows(ByteCursor& cursor, const BmpLayout& layout, std::vector<std::uint8_t>& pixels)
{
    const std::size_t width = layout.width;
    const std::size_t height = layout.height;
    if (width * height == 0) {
        return Reason::ok;
    }
    const unsigned bits = layout.bits_per_pixel;
    const std::size_t row_bytes = (width * bits + 7) / 8;
    const std::size_t stride = bmp_row_stride(width, bits);
    ByteSpan rows;
    if (const Reason taken = take_rows(cursor, layout, stride, row_bytes, rows); taken != Reason::ok) {
        return taken;
    }
    // With an entry for every index the bits can hold, no index is checked.
    const bool check_indices = layout.colours_used < (std::size_t{1} << bits);
    std::uint8_t largest = 0;
    for (std::size_t y = 0; y < height; ++y) {
        const std::size_t stored = layout.top_down ? y : height - 1 - y;
        const ByteSpan source = rows.subspan(stored * stride, row_bytes);
        if (bits != 8) {
            largest = std::max(largest, append_packed_row(source, pixels, width, bits));
            continue;
        }
        if (check_indices) {
            largest = std::max(largest, largest_byte(source));
        }
        pixels.insert(pixels.end(), source.begin(), source.end());
    }
    return largest < layout.colours_used ? Reason::ok : Reason::bmp_index_past_table;
}

}  // namespace bmp2cbm
