// Reading the rows of 16, 24 and 32-bit pictures: bottom row first unless
// stored top-down, each padded to a multiple of 4 bytes, into 8-bit colours.
#include <array>

#include "bmp2cbm/bmp/bmp_decode_internal.h"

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
void convert_row_24(const std::uint8_t* in, Rgba8* out, std::size_t width)
{
    for (std::size_t x = 0; x < width; ++x, in += 3) {
        out[x] = Rgba8{in[2], in[1], in[0], 255};
    }
}

// Little-endian pixels of pixel_bytes bytes (2 or 4), split by the fields.
template <std::size_t pixel_bytes>
void convert_row_fields(const std::uint8_t* in, Rgba8* out, std::size_t width, const PixelReaders& readers)
{
    for (std::size_t x = 0; x < width; ++x, in += pixel_bytes) {
        std::uint32_t pixel = std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8;
        if constexpr (pixel_bytes == 4) {
            pixel |= std::uint32_t{in[2]} << 16 | std::uint32_t{in[3]} << 24;
        }
        out[x] = Rgba8{readers.red(pixel), readers.green(pixel), readers.blue(pixel), 255};
    }
}

// The file's rows of a picture with pixels, and where they lie.
struct StoredRows {
    ByteSpan bytes;
    std::size_t stride = 0;
    std::size_t row_bytes = 0;
};

Reason take_direct_rows(ByteCursor& cursor, const BmpLayout& layout, StoredRows& rows)
{
    rows.row_bytes = std::size_t{layout.width} * (layout.bits_per_pixel / 8);
    rows.stride = bmp_row_stride(layout.width, layout.bits_per_pixel);
    return take_rows(cursor, layout, rows.stride, rows.row_bytes, rows.bytes);
}

// Row y of the picture (0 the top row) as stored.
const std::uint8_t* stored_row(const StoredRows& rows, const BmpLayout& layout, std::size_t y)
{
    const std::size_t stored = layout.top_down ? y : layout.height - 1 - y;
    return rows.bytes.data() + stored * rows.stride;
}

// Splits every pixel into 8-bit red, green and blue, top row first.
void convert_rows(const StoredRows& rows, const BmpLayout& layout, std::vector<Rgba8>& pixels)
{
    const std::size_t width = layout.width;
    pixels.resize(width * layout.height);
    PixelReaders readers;
    if (layout.bits_per_pixel != 24) {
        readers = {reader_for(layout.fields.red), reader_for(layout.fields.green), reader_for(layout.fields.blue)};
    }
    for (std::size_t y = 0; y < layout.height; ++y) {
        const std::uint8_t* source = stored_row(rows, layout, y);
        Rgba8* out = pixels.data() + y * width;
        if (layout.bits_per_pixel == 24) {
            convert_row_24(source, out, width);
        } else if (layout.bits_per_pixel == 16) {
            convert_row_fields<2>(source, out, width, readers);
        } else {
            convert_row_fields<4>(source, out, width, readers);
        }
    }
}

}  // namespace

Reason read_direct_pixels(ByteCursor& cursor, const BmpLayout& layout, std::vector<Rgba8>& pixels)
{
    if (std::size_t{layout.width} * layout.height == 0) {
        return Reason::ok;
    }
    StoredRows rows;
    if (const Reason taken = take_direct_rows(cursor, layout, rows); taken != Reason::ok) {
        return taken;
    }
    convert_rows(rows, layout, pixels);
    return Reason::ok;
}

}  // namespace bmp2cbm
