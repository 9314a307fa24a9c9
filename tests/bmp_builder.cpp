/*
 * Builds BMP files in memory from a plan, so that tests can state each header field and pixel
 * themselves, inconsistent ones included. make_bmp settles the pixel data first, because the file
 * size, the image size and the pixel-data offset are derived from it and the plan, then joins file
 * header, info header, colour table, gap and pixels in that order. The set functions overwrite
 * fields of a finished file in place, and standard_bmp and indexed_image supply ready-made inputs.
 */
#include "bmp_builder.h"

#include <cstdlib>

#include "image/little_endian.h"

namespace {

std::vector<std::uint8_t> info_header(const BmpPlan& plan, std::uint32_t image_size)
{
    std::vector<std::uint8_t> out;
    put_u32(out, plan.info_header_size);
    // The 12-byte header stores its sizes in 16 bits and ends after the bit depth, so compression
    // and colour count are dropped.
    if (plan.info_header_size == 12) {
        put_u16(out, static_cast<std::uint32_t>(plan.width));
        put_u16(out, static_cast<std::uint32_t>(plan.height));
        put_u16(out, 1);
        put_u16(out, plan.bits_per_pixel);
        return out;
    }
    put_u32(out, static_cast<std::uint32_t>(plan.width));
    put_u32(out, static_cast<std::uint32_t>(plan.height));
    put_u16(out, 1);
    put_u16(out, plan.bits_per_pixel);
    put_u32(out, plan.compression);
    put_u32(out, image_size);
    put_u32(out, 2835);
    put_u32(out, 2835);
    put_u32(out, plan.colour_count);
    put_u32(out, 0);
    // Zero-fills headers longer than the 40 bytes written so far and cuts shorter ones down to
    // their declared size.
    out.resize(plan.info_header_size, 0);
    return out;
}

std::vector<std::uint8_t> packed_rows(const BmpPlan& plan)
{
    const std::size_t width = static_cast<std::size_t>(std::abs(plan.width));
    const std::size_t height = static_cast<std::size_t>(std::abs(plan.height));
    const std::size_t bits = plan.bits_per_pixel;
    // Rows are padded to whole 4-byte units: 5 pixels of 8 bits give (40 + 31) / 32 * 4 = 8 bytes.
    const std::size_t stride = (width * bits + 31) / 32 * 4;
    std::vector<std::uint8_t> rows(stride * height, 0);
    // Rows that the plan's pixels don't fill completely stay zero, so an empty list gives an
    // all-zero picture.
    for (std::size_t y = 0; y < height && (y + 1) * width <= plan.pixels.size(); ++y) {
        const std::size_t stored = plan.height < 0 ? y : height - 1 - y;
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t bit = x * bits;
            // The leftmost pixel takes the highest bits: at 4 bits, x = 1 starts at bit 4 and
            // shifts by 0. Depths must divide 8, and pixel values must fit them, as nothing masks
            // off excess bits.
            const unsigned shift = static_cast<unsigned>(8 - bits - bit % 8);
            rows[stored * stride + bit / 8] |=
                static_cast<std::uint8_t>(plan.pixels[y * width + x] << shift);
        }
    }
    return rows;
}

}  // namespace

std::vector<std::uint8_t> make_bmp(const BmpPlan& plan)
{
    const std::vector<std::uint8_t> data = plan.pixel_data.empty() ? packed_rows(plan) : plan.pixel_data;
    const std::size_t entry_size = plan.info_header_size == 12 ? 3 : 4;
    // With a 40-byte header, 256 colours and no gap this is 14 + 40 + 1024 = 1078.
    const std::size_t offset = 14 + plan.info_header_size + entry_size * plan.colours.size() + plan.gap;

    std::vector<std::uint8_t> out{'B', 'M'};
    put_u32(out, static_cast<std::uint32_t>(offset + data.size()));
    put_u32(out, 0);
    put_u32(out, static_cast<std::uint32_t>(offset));
    const std::vector<std::uint8_t> header = info_header(plan, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), header.begin(), header.end());
    for (const Rgb& colour : plan.colours) {
        out.push_back(colour.blue);
        out.push_back(colour.green);
        out.push_back(colour.red);
        if (entry_size == 4) {
            out.push_back(0);
        }
    }
    out.resize(out.size() + plan.gap, 0xAA);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<Rgb> distinct_colours(std::size_t count)
{
    std::vector<Rgb> colours(count);
    // The first component repeats after 256 entries, and so do the others, so larger counts
    // contain duplicates.
    for (std::size_t i = 0; i < count; ++i) {
        colours[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                      static_cast<std::uint8_t>(3 * i)};
    }
    return colours;
}

void set_u16(std::vector<std::uint8_t>& file, std::size_t at, std::uint16_t value)
{
    // at() throws when the field lies outside the file, instead of writing past its end.
    file.at(at) = static_cast<std::uint8_t>(value);
    file.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

void set_u32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value)
{
    set_u16(file, at, static_cast<std::uint16_t>(value));
    set_u16(file, at + 2, static_cast<std::uint16_t>(value >> 16));
}

BmpPlan standard_bmp(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> pixels)
{
    BmpPlan plan;
    plan.width = width;
    plan.height = height;
    plan.colours = distinct_colours(256);
    plan.pixels = std::move(pixels);
    return plan;
}

IndexedImage indexed_image(std::uint16_t width, std::uint16_t height, std::vector<std::uint8_t> pixels)
{
    IndexedImage image;
    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    image.palette.resize(palette_block_size);
    // Components stay within 0 to 63, and the second separates entries whose first and third
    // agree: 0 and 64 give 0 and 16.
    for (std::size_t i = 0; i < palette_entry_count; ++i) {
        image.palette[3 * i] = static_cast<std::uint8_t>(i % 64);
        image.palette[3 * i + 1] = static_cast<std::uint8_t>(i / 4 % 64);
        image.palette[3 * i + 2] = static_cast<std::uint8_t>(63 - i % 64);
    }
    return image;
}
