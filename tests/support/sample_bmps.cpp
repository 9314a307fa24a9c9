#include "support/bytes.h"
#include "support/sample_bmps.h"

#include <cstdlib>

#include "support/bmp_builder.h"
#include "bmp2cbm/base/direct_colour_internal.h"

using namespace bmp2cbm;

namespace {

IndexedImage picture_of(const BmpPlan& plan)
{
    IndexedImage picture;
    picture.width = static_cast<std::uint16_t>(std::abs(plan.width));
    picture.height = static_cast<std::uint16_t>(std::abs(plan.height));
    picture.pixels = plan.pixels;
    picture.palette.fill(0);
    for (std::size_t i = 0; i < plan.colours.size() && i < palette_entry_count; ++i) {
        picture.palette[3 * i] = to_6_bits(plan.colours[i].red);
        picture.palette[3 * i + 1] = to_6_bits(plan.colours[i].green);
        picture.palette[3 * i + 2] = to_6_bits(plan.colours[i].blue);
    }
    return picture;
}

std::size_t pixel_offset(const BmpPlan& plan) { return pixel_data_offset(plan); }

// Uncompressed rows: the last row stored ends with its padding, which no
// pixel needs.
SamplePicture uncompressed_sample(std::string name, const BmpPlan& plan)
{
    const std::size_t width = static_cast<std::size_t>(std::abs(plan.width));
    const std::size_t height = static_cast<std::size_t>(std::abs(plan.height));
    const std::size_t stride = (width * plan.bits_per_pixel + 31) / 32 * 4;
    const std::size_t last_row_bytes = (width * plan.bits_per_pixel + 7) / 8;
    return {std::move(name), make_bmp(plan), picture_of(plan),
            pixel_offset(plan) + stride * (height - 1) + last_row_bytes, 14 + plan.info_header_size};
}

// Indices that change every few pixels, so the picture has runs of several
// lengths and uses colour_count indices.
Bytes patterned_pixels(std::size_t width, std::size_t height, std::size_t colour_count)
{
    Bytes pixels(width * height);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            pixels[y * width + x] = static_cast<std::uint8_t>((x / 3 + 2 * y) % colour_count);
        }
    }
    return pixels;
}

// A piece of an RLE row: count pixels alternating first and second (RLE8
// uses first only), or, when literal is not empty, those indices stored
// one by one in absolute mode.
struct RlePiece {
    std::uint8_t count = 0;
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    Bytes literal;
};
using RleRow = std::vector<RlePiece>;

struct RleStream {
    Bytes data;
    Bytes pixels;               // top row first
    std::size_t pixels_end = 0; // bytes of data up to the last pixel byte
};

// Writes rows bottom row first, each closed by end-of-line, the last by
// end-of-bitmap. Absolute runs are padded to an even number of bytes.
RleStream rle_stream(const std::vector<RleRow>& rows_top_first, unsigned bits)
{
    RleStream stream;
    std::vector<Bytes> row_pixels;
    for (auto row = rows_top_first.rbegin(); row != rows_top_first.rend(); ++row) {
        Bytes pixels;
        for (const RlePiece& piece : *row) {
            if (piece.literal.empty()) {
                stream.data.push_back(piece.count);
                stream.data.push_back(bits == 8 ? piece.first
                                                : static_cast<std::uint8_t>(piece.first << 4 | piece.second));
                for (std::size_t i = 0; i < piece.count; ++i) {
                    pixels.push_back(bits == 8 || i % 2 == 0 ? piece.first : piece.second);
                }
                stream.pixels_end = stream.data.size();
                continue;
            }
            stream.data.push_back(0);
            stream.data.push_back(static_cast<std::uint8_t>(piece.literal.size()));
            Bytes packed;
            for (std::size_t i = 0; i < piece.literal.size(); ++i) {
                if (bits == 8) {
                    packed.push_back(piece.literal[i]);
                } else if (i % 2 == 0) {
                    packed.push_back(static_cast<std::uint8_t>(piece.literal[i] << 4));
                } else {
                    packed.back() |= piece.literal[i];
                }
            }
            stream.data.insert(stream.data.end(), packed.begin(), packed.end());
            stream.pixels_end = stream.data.size();
            if (packed.size() % 2 != 0) {
                stream.data.push_back(0);
            }
            pixels.insert(pixels.end(), piece.literal.begin(), piece.literal.end());
        }
        const bool last = row + 1 == rows_top_first.rend();
        stream.data.push_back(0);
        stream.data.push_back(last ? 1 : 0);
        row_pixels.push_back(std::move(pixels));
    }
    for (auto row = row_pixels.rbegin(); row != row_pixels.rend(); ++row) {
        stream.pixels.insert(stream.pixels.end(), row->begin(), row->end());
    }
    return stream;
}

SamplePicture rle_sample(std::string name, unsigned bits, std::int32_t width, const std::vector<RleRow>& rows)
{
    const RleStream stream = rle_stream(rows, bits);
    BmpPlan plan;
    plan.width = width;
    plan.height = static_cast<std::int32_t>(rows.size());
    plan.bits_per_pixel = static_cast<std::uint16_t>(bits);
    plan.compression = bits == 8 ? 1 : 2;
    plan.colours = distinct_colours(16);
    plan.colour_count = 16;
    plan.pixel_data = stream.data;
    plan.pixels = stream.pixels;
    return {std::move(name), make_bmp(plan), picture_of(plan), pixel_offset(plan) + stream.pixels_end,
            14 + plan.info_header_size};
}

// A direct-colour picture: the pixel values as stored and their 8-bit
// samples, top row first.
struct DirectPicture {
    std::vector<std::uint32_t> stored;
    Bytes rgb;
};

// Pixel (x, y) takes entry (x / 2 + y) % count of a table of stored values
// and their samples: blocks and stripes of few colours.
DirectPicture direct_picture(std::size_t width, std::size_t height, const std::vector<std::uint32_t>& values,
                             const std::vector<Rgb>& samples)
{
    DirectPicture picture;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t entry = (x / 2 + y) % values.size();
            picture.stored.push_back(values[entry]);
            picture.rgb.insert(picture.rgb.end(), {samples[entry].red, samples[entry].green, samples[entry].blue});
        }
    }
    return picture;
}

// plan holds the headers and masks; its rows are written from picture.
SamplePicture direct_sample(std::string name, BmpPlan plan, const DirectPicture& picture)
{
    const std::size_t width = static_cast<std::size_t>(std::abs(plan.width));
    const std::size_t height = static_cast<std::size_t>(std::abs(plan.height));
    plan.pixel_data = direct_rows(plan.width, plan.height, plan.bits_per_pixel, picture.stored);
    const std::size_t row_bytes = width * plan.bits_per_pixel / 8;
    const std::size_t stride = (row_bytes + 3) / 4 * 4;
    IndexedImage expected;
    index_direct_colours(packed_rgb_rows(picture.rgb.data(), static_cast<std::uint16_t>(width),
                                         static_cast<std::uint16_t>(height)),
                         expected);
    const std::size_t masks_behind = plan.info_header_size < 52 ? 4 * plan.masks.size() : 0;
    return {std::move(name), make_bmp(plan), std::move(expected),
            pixel_offset(plan) + stride * (height - 1) + row_bytes, 14 + plan.info_header_size + masks_behind};
}

BmpPlan direct_plan(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression,
                    std::uint32_t header_size, std::vector<std::uint32_t> masks)
{
    BmpPlan plan;
    plan.width = width;
    plan.height = height;
    plan.bits_per_pixel = bits;
    plan.compression = compression;
    plan.info_header_size = header_size;
    plan.masks = std::move(masks);
    return plan;
}

}  // namespace

std::vector<SamplePicture> direct_colour_samples()
{
    // 24 bits: 7 wide, so every row carries 3 bytes of padding.
    const std::vector<Rgb> colours{{255, 0, 0}, {0, 200, 0}, {1, 2, 3}, {255, 255, 255}, {0, 0, 0}, {90, 60, 30}};
    std::vector<std::uint32_t> rgb24;
    for (const Rgb& c : colours) {
        rgb24.push_back(std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue);
    }
    // 5-6-5 fields: red and blue widen as (v << 3) | (v >> 2), green as (v << 2) | (v >> 4).
    const std::vector<std::uint32_t> rgb565{0xF800, 0x07E0, 0x001F, 0x0841, 0xFFFF, 0x5AEB};
    const std::vector<Rgb> samples565{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {8, 8, 8}, {255, 255, 255},
                                      {90, 93, 90}};
    // 8-8-8 in the low bytes, under alpha values that are ignored.
    std::vector<std::uint32_t> argb;
    for (std::size_t i = 0; i < rgb24.size(); ++i) {
        argb.push_back(rgb24[i] | static_cast<std::uint32_t>(i * 40) << 24);
    }
    return {
        direct_sample("TrueColour24", direct_plan(7, 5, 24, 0, 40, {}), direct_picture(7, 5, rgb24, colours)),
        direct_sample("BitFields565", direct_plan(6, 4, 16, 3, 40, {0xF800, 0x07E0, 0x001F}),
                      direct_picture(6, 4, rgb565, samples565)),
        direct_sample("BitFields32V5TopDown",
                      direct_plan(5, -3, 32, 3, 124, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}),
                      direct_picture(5, 3, argb, colours)),
    };
}

std::vector<SamplePicture> standard_layout_samples()
{
    // 7 wide: every row carries one byte of padding. 40 x 10 of mostly one
    // index gives runs of 255 that carry on across rows.
    Bytes long_runs(400, 9);
    long_runs[0] = 3;
    long_runs[399] = 200;
    return {
        uncompressed_sample("Padded7x5", standard_bmp(7, 5, patterned_pixels(7, 5, 6))),
        uncompressed_sample("LongRuns40x10", standard_bmp(40, 10, long_runs)),
    };
}

std::vector<SamplePicture> other_layout_samples()
{
    BmpPlan short_table = standard_bmp(6, 3, patterned_pixels(6, 3, 12));
    short_table.colours = distinct_colours(12);
    short_table.colour_count = 12;

    // Count 0 and only 9 entries before the pixels.
    BmpPlan count_zero_table = standard_bmp(6, 3, patterned_pixels(6, 3, 9));
    count_zero_table.colours = distinct_colours(9);

    BmpPlan top_down = standard_bmp(5, -4, patterned_pixels(5, 4, 5));

    BmpPlan four_bit = standard_bmp(5, 3, patterned_pixels(5, 3, 16));
    four_bit.bits_per_pixel = 4;
    four_bit.colours = distinct_colours(16);

    BmpPlan os2 = standard_bmp(6, 3, patterned_pixels(6, 3, 7));
    os2.info_header_size = 12;

    const std::vector<RleRow> rle8_rows{
        {{4, 1, 0, {}}, {0, 0, 0, {2, 3, 4}}, {3, 5, 0, {}}},  // odd absolute run: padded
        {{10, 6, 0, {}}},
        {{0, 0, 0, {7, 8, 9, 10}}, {6, 7, 0, {}}},
    };
    const std::vector<RleRow> rle4_rows{
        {{5, 1, 2, {}}, {0, 0, 0, {3, 4, 5, 6}}},              // absolute: 2 bytes, no padding
        {{9, 7, 7, {}}},
        {{0, 0, 0, {8, 9, 10}}, {6, 11, 12, {}}},              // absolute: 2 bytes for 3 pixels
        {{0, 0, 0, {1, 2, 3, 4, 5, 6}}, {3, 13, 14, {}}},      // absolute: 3 bytes, padded
    };
    return {
        uncompressed_sample("ShortColourTable", short_table),
        uncompressed_sample("ShortColourTableCountZero", count_zero_table),
        uncompressed_sample("TopDown", top_down),
        uncompressed_sample("FourBitsOddWidth", four_bit),
        uncompressed_sample("Os2Header", os2),
        rle_sample("Rle8", 8, 10, rle8_rows),
        rle_sample("Rle4", 4, 9, rle4_rows),
    };
}
