/*
 * Builds BMP files byte by byte from a BmpPlan, and IndexedImage values directly, as input for
 * tests. make_bmp takes the rows either packed from palette indices or ready-made from the plan,
 * then joins file header, info header, masks, colour table, gap and pixel data in that order.
 * pixel_data_offset computes the same layout as a sum, so a change to one must be made in the
 * other. The set_ functions overwrite fields of a finished file, for instance to give it a header
 * value that no longer fits the rest.
 */
#include "support/bmp_builder.h"

#include <cstdlib>

#include "bmp2cbm/base/byte_order_internal.h"

using namespace bmp2cbm;

namespace {

std::vector<std::uint8_t> info_header(const BmpPlan& plan, std::uint32_t image_size)
{
    std::vector<std::uint8_t> out;
    put_u32(out, plan.info_header_size);
    // The 12-byte header has 16-bit dimensions and ends after the bit count, so compression, image
    // size, colour count and masks of the plan are not written.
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
    // Masks go behind the header unless it has room for the three colour masks.
    if (plan.info_header_size >= 52) {
        for (const std::uint32_t mask : plan.masks) {
            put_u32(out, mask);
        }
    }
    // Longer headers are filled up with zeros: at size 108 with three masks, 52 bytes are written
    // and 56 zeros follow.
    out.resize(plan.info_header_size, 0);
    return out;
}

// Masks behind the header: those that do not fit into it.
std::size_t masks_behind_header(const BmpPlan& plan)
{
    return plan.info_header_size >= 52 ? 0 : 4 * plan.masks.size();
}

std::vector<std::uint8_t> packed_rows(const BmpPlan& plan)
{
    const std::size_t width = static_cast<std::size_t>(std::abs(plan.width));
    const std::size_t height = static_cast<std::size_t>(std::abs(plan.height));
    const std::size_t bits = plan.bits_per_pixel;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 4 bits are 20 bits, and (20 + 31) / 32
    // * 4 gives 4.
    const std::size_t stride = (width * bits + 31) / 32 * 4;
    std::vector<std::uint8_t> rows(stride * height, 0);
    // Stops at the first row that the pixels do not fill completely; it and the rows after it stay
    // zero.
    for (std::size_t y = 0; y < height && (y + 1) * width <= plan.pixels.size(); ++y) {
        const std::size_t stored = plan.height < 0 ? y : height - 1 - y;
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t bit = x * bits;
            // The leftmost pixel goes into the highest bits: at 4 bits, x = 0 is shifted by 4 and
            // x = 1 by 0. Indices must fit into the bit count, or they spill into their neighbour.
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
    // Ready-made pixel data is taken as it is, which lets a test supply compressed or cut-off
    // rows.
    const std::vector<std::uint8_t> data = plan.pixel_data.empty() ? packed_rows(plan) : plan.pixel_data;
    const std::size_t entry_size = plan.info_header_size == 12 ? 3 : 4;
    const std::size_t offset = pixel_data_offset(plan);

    std::vector<std::uint8_t> out{'B', 'M'};
    put_u32(out, static_cast<std::uint32_t>(offset + data.size()));
    put_u32(out, 0);
    put_u32(out, static_cast<std::uint32_t>(offset));
    const std::vector<std::uint8_t> header = info_header(plan, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), header.begin(), header.end());
    if (masks_behind_header(plan) != 0) {
        for (const std::uint32_t mask : plan.masks) {
            put_u32(out, mask);
        }
    }
    // Entries are stored blue first, with a fourth zero byte except behind the 12-byte header.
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

std::size_t pixel_data_offset(const BmpPlan& plan)
{
    const std::size_t entry_size = plan.info_header_size == 12 ? 3 : 4;
    // With a 40-byte header, 256 colours, no masks and no gap this is 14 + 40 + 1024 = 1078.
    return 14 + plan.info_header_size + masks_behind_header(plan) + entry_size * plan.colours.size() + plan.gap;
}

std::vector<std::uint8_t> direct_rows(std::int32_t width, std::int32_t height, unsigned bits,
                                      const std::vector<std::uint32_t>& pixels)
{
    const std::size_t w = static_cast<std::size_t>(std::abs(width));
    const std::size_t h = static_cast<std::size_t>(std::abs(height));
    const std::size_t pixel_bytes = bits / 8;
    // Three pixels of 24 bits take 9 bytes, padded to 12.
    const std::size_t stride = (w * pixel_bytes + 3) / 4 * 4;
    std::vector<std::uint8_t> rows(stride * h, 0);
    for (std::size_t y = 0; y < h; ++y) {
        const std::size_t stored = height < 0 ? y : h - 1 - y;
        for (std::size_t x = 0; x < w && y * w + x < pixels.size(); ++x) {
            const std::uint32_t value = pixels[y * w + x];
            for (std::size_t k = 0; k < pixel_bytes; ++k) {
                // Writes the lowest byte first, so 0x112233 at 24 bits becomes 33 22 11.
                rows[stored * stride + x * pixel_bytes + k] = static_cast<std::uint8_t>(value >> (8 * k));
            }
        }
    }
    return rows;
}

std::vector<Rgb> distinct_colours(std::size_t count)
{
    std::vector<Rgb> colours(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Red alone tells the entries apart up to a count of 256; beyond that the values wrap and
        // repeat.
        colours[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                      static_cast<std::uint8_t>(3 * i)};
    }
    return colours;
}

void set_u16(std::vector<std::uint8_t>& file, std::size_t at, std::uint16_t value)
{
    // at() throws when the field lies outside the file, so a wrong offset ends the test instead of
    // damaging memory.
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

std::vector<std::uint8_t> all_256_distinct_colours_bmp()
{
    std::vector<std::uint8_t> pixels(256);
    BmpPlan plan = standard_bmp(16, 16, {});
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i);
        // Spreads the index over red and green in multiples of 4, so the colours stay distinct
        // when the low two bits are dropped: 200 gives red 32 and green 12, reduced to 8 and 3.
        plan.colours[i] = {static_cast<std::uint8_t>((i & 63) << 2), static_cast<std::uint8_t>((i >> 6) << 2), 0};
    }
    plan.pixels = pixels;
    return make_bmp(plan);
}

IndexedImage indexed_image(std::uint16_t width, std::uint16_t height, std::vector<std::uint8_t> pixels)
{
    IndexedImage image;
    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    for (std::size_t i = 0; i < palette_entry_count; ++i) {
        // Every component stays within 0 to 63, and all 256 entries differ: entry 70 is 6, 17, 57,
        // while entry 6 is 6, 1, 57.
        image.palette[3 * i] = static_cast<std::uint8_t>(i % 64);
        image.palette[3 * i + 1] = static_cast<std::uint8_t>(i / 4 % 64);
        image.palette[3 * i + 2] = static_cast<std::uint8_t>(63 - i % 64);
    }
    return image;
}

IndexedImage with_component(std::size_t at, std::uint8_t value)
{
    IndexedImage image = indexed_image(1, 1, {0});
    // Here at counts palette bytes, not entries, so 3 * i + 1 is the green of entry i. The value
    // is stored unchecked and may exceed 63.
    image.palette[at] = value;
    return image;
}
