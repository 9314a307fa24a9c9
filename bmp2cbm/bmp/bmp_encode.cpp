#include "bmp2cbm/bmp/bmp_encode.h"

#include <algorithm>

#include "bmp2cbm/base/largest_byte_internal.h"
#include "bmp2cbm/file/file_read_internal.h"
#include "bmp2cbm/base/byte_order_internal.h"

namespace bmp2cbm {

namespace {

constexpr std::uint16_t bits_per_pixel = 8;
constexpr std::uint32_t pixels_per_metre = 2835;  // 72 dots per inch
constexpr std::size_t table_entry_size = 4;

BmpWriteStatus check_image(const IndexedImage& image, std::size_t table_size)
{
    const std::size_t pixel_count = std::size_t{image.width} * image.height;
    if (pixel_count > max_pixel_count || image.pixels.size() != pixel_count ||
        image.palette.size() != palette_block_size) {
        return BMP_WRITE_INVALID_IMAGE;
    }
    if (table_size > palette_entry_count) {
        return BMP_WRITE_BAD_TABLE_SIZE;
    }
    if (!image.pixels.empty() && largest_byte(image.pixels) >= table_size) {
        return BMP_WRITE_INDEX_OUTSIDE_TABLE;
    }
    const auto table_end = image.palette.begin() + table_size * palette_entry_size;
    if (std::any_of(image.palette.begin(), table_end, [](std::uint8_t c) { return c > max_component; })) {
        return BMP_WRITE_BAD_COMPONENT;
    }
    return BMP_WRITE_OK;
}

void put_colour_table(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& palette,
                      std::size_t entries, std::size_t table_size)
{
    for (std::size_t i = 0; i < entries; ++i) {
        if (i >= table_size) {
            out.insert(out.end(), table_entry_size, 0);  // the black entry of an empty table
            continue;
        }
        const std::uint8_t* entry = &palette[i * palette_entry_size];
        out.push_back(to_8_bits(entry[2]));
        out.push_back(to_8_bits(entry[1]));
        out.push_back(to_8_bits(entry[0]));
        out.push_back(0);
    }
}

void put_rows_bottom_up(std::vector<std::uint8_t>& out, const IndexedImage& image, std::size_t stride)
{
    const std::size_t width = image.width;
    for (std::size_t row = image.height; row-- > 0;) {
        const auto begin = image.pixels.begin() + static_cast<std::ptrdiff_t>(row * width);
        out.insert(out.end(), begin, begin + static_cast<std::ptrdiff_t>(width));
        out.insert(out.end(), stride - width, 0);
    }
}

}  // namespace

const char* bmp_write_status_text(BmpWriteStatus status)
{
    switch (status) {
    case BMP_WRITE_OK: return "written";
    case BMP_WRITE_INVALID_IMAGE: return "the picture's blocks do not match its size";
    case BMP_WRITE_BAD_TABLE_SIZE: return "a colour table of more than 256 entries";
    case BMP_WRITE_INDEX_OUTSIDE_TABLE: return "a pixel index beyond the colour table";
    case BMP_WRITE_BAD_COMPONENT: return "a palette component above 63";
    case BMP_WRITE_CREATE_FAILED: return save_status_text(SAVE_CREATE_FAILED);
    case BMP_WRITE_WRITE_FAILED: return save_status_text(SAVE_WRITE_FAILED);
    case BMP_WRITE_REPLACE_FAILED: return save_status_text(SAVE_REPLACE_FAILED);
    }
    return "unknown BMP write status";
}

BmpWriteStatus serialize_bmp(const IndexedImage& image, std::size_t table_size, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    if (const BmpWriteStatus checked = check_image(image, table_size); checked != BMP_WRITE_OK) {
        return checked;
    }
    const std::size_t entries = std::max<std::size_t>(table_size, 1);
    const std::size_t stride = (std::size_t{image.width} + 3) / 4 * 4;
    const std::size_t pixel_bytes = stride * image.height;
    const std::size_t offset = bmp_file_header_size + bmp_info_header_size + entries * table_entry_size;

    bytes.reserve(offset + pixel_bytes);
    bytes.push_back('B');
    bytes.push_back('M');
    put_u32(bytes, static_cast<std::uint32_t>(offset + pixel_bytes));
    put_u32(bytes, 0);  // two reserved words
    put_u32(bytes, static_cast<std::uint32_t>(offset));

    put_u32(bytes, bmp_info_header_size);
    put_u32(bytes, image.width);
    put_u32(bytes, image.height);
    put_u16(bytes, 1);  // planes
    put_u16(bytes, bits_per_pixel);
    put_u32(bytes, 0);  // uncompressed
    put_u32(bytes, static_cast<std::uint32_t>(pixel_bytes));
    put_u32(bytes, pixels_per_metre);
    put_u32(bytes, pixels_per_metre);
    put_u32(bytes, static_cast<std::uint32_t>(entries));
    put_u32(bytes, 0);  // every colour is important

    put_colour_table(bytes, image.palette, entries, table_size);
    put_rows_bottom_up(bytes, image, stride);
    return BMP_WRITE_OK;
}

}  // namespace bmp2cbm
