/*
 * Builds a palettized BMP by appending to one byte vector, so the order of the calls is the layout
 * of the file. serialize_bmp checks the image, then works out every size before the first byte,
 * because the headers state the file size and pixel offset ahead of the data they describe. The
 * colour table and rows follow, using the same entry count, bit depth and stride as the headers; a
 * change to one of these must reach both. encode_bmp runs the same steps inside the out-of-memory
 * boundary.
 */
#include "bmp2cbm/bmp/bmp_encode.h"

#include <algorithm>
#include <array>
#include <new>

#include "bmp2cbm/base/byte_order_internal.h"
#include "bmp2cbm/base/image_check_internal.h"
#include "bmp2cbm/bmp/bmp_format_internal.h"
#include "bmp2cbm/bmp/bmp_pack_internal.h"

namespace bmp2cbm {

namespace {

constexpr std::uint32_t pixels_per_metre = 2835;  // 72 dots per inch

void put_colour_table(std::vector<std::uint8_t>& out, const Palette& palette,
                      std::size_t entries, std::size_t table_size)
{
    // entries exceeds table_size just when table_size is 0, so the black filler is written at most
    // once.
    for (std::size_t i = 0; i < entries; ++i) {
        if (i >= table_size) {
            out.insert(out.end(), bmp_table_entry_size, 0);  // the black entry of an empty table
            continue;
        }
        // Palette entries start with red, while the file wants blue first, hence the reversed
        // order.
        const std::uint8_t* entry = &palette[i * palette_entry_size];
        out.push_back(to_8_bits(entry[2]));
        out.push_back(to_8_bits(entry[1]));
        out.push_back(to_8_bits(entry[0]));
        out.push_back(0);
    }
}

// The widest row packed at fewer than 8 bits a pixel: 4 bits.
constexpr std::size_t largest_packed_stride = (std::size_t{max_side} * 4 + 31) / 32 * 4;

void put_rows_bottom_up(std::vector<std::uint8_t>& out, const ViewImage& image, unsigned bits,
                        std::size_t stride)
{
    const std::size_t width = image.width;
    if (bits == 8) {
        // Testing before decrementing lets the unsigned counter end at row 0 and skips the loop
        // for a height of 0.
        for (std::size_t row = image.height; row-- > 0;) {
            const std::uint8_t* pixels = image.pixels.data() + row * width;
            out.insert(out.end(), pixels, pixels + width);
            // A row 5 pixels wide has a stride of 8 and gets 3 zero bytes.
            out.insert(out.end(), stride - width, 0);
        }
        return;
    }
    // Each row is packed in place of the one before, so the padding behind
    // the packed bytes, zeroed once, stays zero.
    std::array<std::uint8_t, largest_packed_stride> packed;
    // Counts whole groups of 8 pixels, each taking bits bytes: 9 pixels at 4 bits give 8 bytes, at
    // 1 bit 2 bytes. This never exceeds the stride, so the fill range below is valid.
    const std::size_t packed_bytes = (width + 7) / 8 * bits;
    std::fill(packed.begin() + static_cast<std::ptrdiff_t>(packed_bytes),
              packed.begin() + static_cast<std::ptrdiff_t>(stride), 0);
    for (std::size_t row = image.height; row-- > 0;) {
        pack_row(image.pixels.data() + row * width, width, bits, packed.data());
        out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(stride));
    }
}

}  // namespace

Reason encode_bmp(const ViewImage& image, std::vector<std::uint8_t>& bytes)
{
    return without_bad_alloc([&] { return serialize_bmp(image, bytes); });
}

Reason serialize_bmp(const ViewImage& image, std::vector<std::uint8_t>& bytes)
{
    // Cleared before the check and before anything is allocated, so a rejected image or a failed
    // reserve leaves it empty.
    bytes.clear();
    const std::size_t table_size = image.colour_count;
    if (const Reason checked = check_view_image(image); checked != Reason::ok) {
        return checked;
    }
    const std::size_t entries = std::max<std::size_t>(table_size, 1);
    const unsigned bits_per_pixel = bmp_bits_for_table(entries);
    const std::size_t stride = bmp_row_stride(image.width, bits_per_pixel);
    const std::size_t pixel_bytes = stride * image.height;
    // With 2 entries this is 14 + 40 + 8 = 62; a picture 3 wide and 2 high then adds two 4-byte
    // rows, making a file of 70 bytes.
    const std::size_t offset = bmp_file_header_size + bmp_info_header_size + entries * bmp_table_entry_size;

    bytes.reserve(offset + pixel_bytes);
    // Every byte below goes into the reserved block.
    bytes.push_back('B');
    bytes.push_back('M');
    put_u32(bytes, static_cast<std::uint32_t>(offset + pixel_bytes));
    put_u32(bytes, 0);  // two reserved words
    put_u32(bytes, static_cast<std::uint32_t>(offset));

    put_u32(bytes, bmp_info_header_size);
    put_u32(bytes, image.width);
    // A positive height tells readers that the bottom row comes first, matching
    // put_rows_bottom_up.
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
