// Reading the rows of 16, 24 and 32-bit pictures into 8-bit samples: bottom
// row first unless stored top-down, each padded to a multiple of 4 bytes.
#include <array>
#include <cstring>

#include "bmp2cbm/bmp/bmp_decode_internal.h"
#include "bmp2cbm/base/direct_colour_internal.h"

namespace bmp2cbm {

namespace {

constexpr unsigned sample_bits = 8;

// v, a bits-wide value, widened to 8 bits by repeating its bits from the
// top: a 5-bit v becomes (v << 3) | (v >> 2), a 1-bit one 0 or 255.
std::uint8_t widened(unsigned v, unsigned bits)
{
    unsigned result = 0;
    for (int at = static_cast<int>(sample_bits - bits); at > -static_cast<int>(bits);
         at -= static_cast<int>(bits)) {
        result |= at >= 0 ? v << at : v >> -at;
    }
    return static_cast<std::uint8_t>(result);
}

// Takes one field out of a pixel as an 8-bit sample: a field wider than 8
// bits keeps its top 8, a narrower one is widened through a table.
struct FieldReader {
    unsigned shift = 0;
    std::uint32_t mask = 0;
    std::array<std::uint8_t, 256> samples{};

    std::uint8_t operator()(std::uint32_t pixel) const { return samples[pixel >> shift & mask]; }
};

FieldReader reader_for(ColourField field)
{
    const unsigned dropped = field.bits > sample_bits ? field.bits - sample_bits : 0;
    const unsigned kept = field.bits - dropped;
    FieldReader reader;
    reader.shift = field.shift + dropped;
    reader.mask = (1u << kept) - 1;
    for (unsigned v = 0; v <= reader.mask; ++v) {
        reader.samples[v] = widened(v, kept);
    }
    return reader;
}

struct PixelReaders {
    FieldReader red, green, blue;
};

// Pixels stored blue, green, red.
void convert_row_24(const std::uint8_t* in, std::uint8_t* out, std::size_t width)
{
    for (std::size_t x = 0; x < width; ++x, in += 3, out += rgb_pixel_size) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
    }
}

// Little-endian pixels of pixel_bytes bytes (2 or 4), split by the fields.
template <std::size_t pixel_bytes>
void convert_row_fields(const std::uint8_t* in, std::uint8_t* out, std::size_t width,
                        const PixelReaders& readers)
{
    for (std::size_t x = 0; x < width; ++x, in += pixel_bytes, out += rgb_pixel_size) {
        std::uint32_t pixel = std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8;
        if constexpr (pixel_bytes == 4) {
            pixel |= std::uint32_t{in[2]} << 16 | std::uint32_t{in[3]} << 24;
        }
        out[0] = readers.red(pixel);
        out[1] = readers.green(pixel);
        out[2] = readers.blue(pixel);
    }
}

}  // namespace

LoadStatus direct_rows_present(const ByteCursor& cursor, const PictureLayout& layout)
{
    if (std::size_t{layout.width} * layout.height == 0) {
        return LOAD_OK;
    }
    const std::uint64_t row_bytes = std::uint64_t{layout.width} * (layout.bits_per_pixel / 8);
    const std::uint64_t stride = (row_bytes + 3) / 4 * 4;
    // The padding behind the last row is not needed.
    return reach(cursor, std::uint64_t{layout.pixel_data_offset} + stride * (layout.height - 1u) + row_bytes);
}

LoadStatus read_direct_rows(ByteCursor& cursor, const PictureLayout& layout, std::vector<std::uint8_t>& rgb)
{
    const std::size_t width = layout.width;
    const std::size_t height = layout.height;
    rgb.clear();
    if (width * height == 0) {
        return LOAD_OK;
    }
    const std::size_t row_bytes = width * (layout.bits_per_pixel / 8);
    const std::size_t stride = (row_bytes + 3) / 4 * 4;
    ByteSpan rows;
    if (const LoadStatus status = take_rows(cursor, layout.pixel_data_offset, stride, height, row_bytes, rows);
        status != LOAD_OK) {
        return status;
    }
    PixelReaders readers;
    if (layout.bits_per_pixel != 24) {
        readers = {reader_for(layout.fields.red), reader_for(layout.fields.green), reader_for(layout.fields.blue)};
    }
    // The samples grow one row at a time, top row first, each row filled
    // as it is added: no pass over the whole block beforehand.
    const std::size_t out_bytes = width * rgb_pixel_size;
    const std::uint8_t* previous_source = nullptr;
    for (std::size_t y = 0; y < height; ++y) {
        const std::size_t stored = layout.top_down ? y : height - 1 - y;
        const std::uint8_t* source = rows.data() + stored * stride;
        rgb.resize(rgb.size() + out_bytes);
        std::uint8_t* out = rgb.data() + y * out_bytes;
        // Pictures of few colours repeat rows: a row stored like the one
        // above it is copied, not converted again.
        if (previous_source != nullptr && std::memcmp(source, previous_source, row_bytes) == 0) {
            std::memcpy(out, out - out_bytes, out_bytes);
        } else if (layout.bits_per_pixel == 24) {
            convert_row_24(source, out, width);
        } else if (layout.bits_per_pixel == 16) {
            convert_row_fields<2>(source, out, width, readers);
        } else {
            convert_row_fields<4>(source, out, width, readers);
        }
        previous_source = source;
    }
    return LOAD_OK;
}

}  // namespace bmp2cbm
