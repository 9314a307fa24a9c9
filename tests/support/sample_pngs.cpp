/*
 * Builds three small PNG files in memory, each paired with the picture that decoding it should
 * give. Each builder derives the stored rows and the expected picture from the same pixel formula,
 * so the expectation never comes from decoding the file. png_sample then encodes the plan and
 * records where the headers and pixels end. The RGB and grey samples get their expected palette
 * from index_direct_colours, while the palette sample keeps its own table order.
 */
#include "support/bytes.h"
#include "support/sample_pngs.h"

#include <algorithm>

#include "bmp2cbm/base/direct_colour_internal.h"
#include "support/png_builder.h"

using namespace bmp2cbm;

namespace {

// Bytes some writers leave behind IEND.
const Bytes trailing_bytes = {'e', 'n', 'd', ' ', 'o', 'f', ' ', 'f', 'i', 'l', 'e', 0, 0, 0, 0, 0};

SamplePicture png_sample(std::string name, const PngPlan& plan, IndexedImage picture)
{
    Bytes file = make_png(plan);
    const PngChunkPlace ihdr = find_png_chunk(file, "IHDR");
    const PngChunkPlace iend = find_png_chunk(file, "IEND");
    // Appended only after the chunks are located, so both recorded ends exclude these bytes.
    file.insert(file.end(), trailing_bytes.begin(), trailing_bytes.end());
    SamplePicture sample{std::move(name), std::move(file), std::move(picture), iend.end, ihdr.end};
    sample.every_byte_checked = true;
    return sample;
}

// Colours in runs that change every few pixels, a few of them repeated.
SamplePicture rgb_sample()
{
    constexpr std::uint16_t width = 12;
    constexpr std::uint16_t height = 5;
    Bytes rgb;
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
        // Runs of 4 pixels, shifted by one more colour on each row: row 0 uses 0, 1, 2 and row 1
        // uses 4, 5, 6. With colour at most 6, the samples below stay within a byte.
        const std::size_t colour = (i / 4 + i / width) % 7;
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(colour * 35 + 3), static_cast<std::uint8_t>(200 - colour * 21),
                               static_cast<std::uint8_t>(colour * colour * 5)});
    }
    IndexedImage picture;
    index_direct_colours(packed_rgb_rows(rgb.data(), width, height), picture);
    return png_sample("PngRgb8", {width, height, 2, 8, false, rgb, {}}, std::move(picture));
}

SamplePicture palette_sample()
{
    constexpr std::uint16_t width = 11;
    constexpr std::uint16_t height = 7;
    constexpr std::size_t entries = 10;
    Bytes indices(std::size_t{width} * height);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        indices[i] = static_cast<std::uint8_t>((i / 3 + 2 * (i / width)) % entries);
    }
    Bytes plte;
    for (std::size_t e = 0; e < entries; ++e) {
        plte.insert(plte.end(), {static_cast<std::uint8_t>(e * 25), static_cast<std::uint8_t>(255 - e * 9),
                                 static_cast<std::uint8_t>(e * 17 + 40)});
    }
    Bytes rows;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; x += 2) {
            const std::uint8_t high = indices[y * width + x];
            // The left pixel takes the high half of the byte. At width 11 a row fills 6 bytes, and
            // the last low half has no pixel and stays 0.
            const std::uint8_t low = x + 1 < width ? indices[y * width + x + 1] : 0;
            rows.push_back(static_cast<std::uint8_t>(high << 4 | low));
        }
    }
    IndexedImage picture;
    picture.width = width;
    picture.height = height;
    picture.pixels = indices;
    // The 10 entries set only the first 30 palette bytes; the rest must be 0 for the comparison.
    picture.palette.fill(0);
    std::transform(plte.begin(), plte.end(), picture.palette.begin(), to_6_bits);
    return png_sample("PngPalette4Interlaced", {width, height, 3, 4, true, rows, plte}, std::move(picture));
}

SamplePicture grey_alpha_sample()
{
    constexpr std::uint16_t width = 9;
    constexpr std::uint16_t height = 4;
    Bytes rows;
    Bytes rgb;
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
        const auto grey = static_cast<std::uint8_t>((i / 2) % 5 * 60 + 7);
        // Each 16-bit sample is stored high byte first: grey, then alpha. Only the high grey byte
        // reaches the expected picture, so pixel 5, stored as 127, 65, 145, 155, is expected as
        // grey 127.
        rows.insert(rows.end(), {grey, static_cast<std::uint8_t>(i * 13), static_cast<std::uint8_t>(i * 29),
                                 static_cast<std::uint8_t>(i * 31)});
        rgb.insert(rgb.end(), {grey, grey, grey});
    }
    IndexedImage picture;
    index_direct_colours(packed_rgb_rows(rgb.data(), width, height), picture);
    return png_sample("PngGreyAlpha16", {width, height, 4, 16, false, rows, {}}, std::move(picture));
}

}  // namespace

std::vector<SamplePicture> png_samples()
{
    return {rgb_sample(), palette_sample(), grey_alpha_sample()};
}
