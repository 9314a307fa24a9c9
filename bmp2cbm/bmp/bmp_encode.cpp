#include "bmp2cbm/bmp/bmp_encode.h"

#include <algorithm>
#include <new>

#include "bmp2cbm/base/byte_order_internal.h"
#include "bmp2cbm/base/image_check_internal.h"
#include "bmp2cbm/bmp/bmp_format_internal.h"

namespace bmp2cbm {

namespace {

constexpr std::uint32_t pixels_per_metre = 2835;  // 72 dots per inch

void put_colour_table(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& palette,
                      std::size_t entries, std::size_t table_size)
{
    for (std::size_t i = 0; i < entries; ++i) {
        if (i >= table_size) {
            out.insert(out.end(), bmp_table_entry_size, 0);  // the black entry of an empty table
            continue;
        }
        const std::uint8_t* entry = &palette[i * palette_entry_size];
        out.push_back(to_8_bits(entry[2]));
        out.push_back(to_8_bits(entry[1]));
        out.push_back(to_8_bits(entry[0]));
        out.push_back(0);
    }
}

// One row of pixels at bits per pixel (below 8), the leftmost pixel in the
// most significant bits of each byte, the last byte filled with zeros.
void put_packed_row(std::vector<std::uint8_t>& out, const std::uint8_t* pixels, std::size_t width, unsigned bits)
{
    const unsigned per_byte = 8 / bits;
    for (std::size_t at = 0; at < width; at += per_byte) {
        std::uint8_t byte = 0;
        for (unsigned k = 0; k < per_byte; ++k) {
            const std::uint8_t pixel = at + k < width ? pixels[at + k] : 0;
            byte = static_cast<std::uint8_t>(byte | pixel << (8 - bits * (k + 1)));
        }
        out.push_back(byte);
    }
}

void put_rows_bottom_up(std::vector<std::uint8_t>& out, const IndexedImage& image, unsigned bits,
                        std::size_t stride)
{
    const std::size_t width = image.width;
    for (std::size_t row = image.height; row-- > 0;) {
        const std::size_t start = out.size();
        const std::uint8_t* pixels = image.pixels.data() + row * width;
        if (bits == 8) {
            out.insert(out.end(), pixels, pixels + width);
        } else {
            put_packed_row(out, pixels, width, bits);
        }
        out.insert(out.end(), stride - (out.size() - start), 0);
    }
}

}  // namespace

Reason serialize_bmp(const IndexedImage& image, std::size_t table_size, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    if (const Reason checked = check_indexed_image(image, table_size); checked != Reason::ok) {
        return checked;
    }
    const std::size_t entries = std::max<std::size_t>(table_size, 1);
    const unsigned bits_per_pixel = bmp_bits_for_table(entries);
    const std::size_t stride = bmp_row_stride(image.width, bits_per_pixel);
    const std::size_t pixel_bytes = stride * image.height;
    const std::size_t offset = bmp_file_header_size + bmp_info_header_size + entries * bmp_table_entry_size;

    try {
        bytes.reserve(offset + pixel_bytes);
    } catch (const std::bad_alloc&) {
        return Reason::no_memory;
    }
    // Every byte below goes into the reserved block.
    bytes.push_back('B');
    bytes.push_back('M');
    put_u32(bytes, static_cast<std::uint32_t>(offset + pixel_bytes));
    put_u32(bytes, 0);  // two reserved words
    put_u32(bytes, static_cast<std::uint32_t>(offset));

    put_u32(bytes, bmp_info_header_size);
    put_u32(bytes, image.width);
    put_u32(bytes, image.height);
    put_u16(bytes, 1);  // planes
    put_u16(bytes, static_cast<std::uint16_t>(bits_per_pixel));
    put_u32(bytes, 0);  // uncompressed
    put_u32(bytes, static_cast<std::uint32_t>(pixel_bytes));
    put_u32(bytes, pixels_per_metre);
    put_u32(bytes, pixels_per_metre);
    put_u32(bytes, static_cast<std::uint32_t>(entries));
    put_u32(bytes, 0);  // every colour is important

    put_colour_table(bytes, image.palette, entries, table_size);
    put_rows_bottom_up(bytes, image, bits_per_pixel, stride);
    return Reason::ok;
}

}  // namespace bmp2cbm
