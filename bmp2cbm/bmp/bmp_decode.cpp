// Decoding a BMP file held in memory: the file and info headers, the
// layout they describe, the colour masks, the colour table, the rows of
// indices (uncompressed or RLE) or of colours, and the Picture they make.
#include <algorithm>
#include <array>
#include <bit>

#include "bmp2cbm/base/largest_byte_internal.h"
#include "bmp2cbm/bmp/bmp_decode_internal.h"

namespace bmp2cbm {

// Reading the file header and the info header.
namespace {

constexpr std::uint32_t smallest_os2_v2_header_size = 16;
constexpr Reason headers_truncated = Reason::bmp_truncated_headers;

bool is_info_header_size(std::uint32_t size)
{
    return size == bmp_os2_v1_header_size || size >= smallest_os2_v2_header_size;
}

// Reads one signature byte: "X" alone is no BMP, "B" alone may still become one.
Reason read_signature_byte(ByteCursor& cursor, std::uint8_t expected)
{
    ByteSpan byte;
    if (const Reason taken = take_bytes(cursor, 1, byte, headers_truncated); taken != Reason::ok) {
        return taken;
    }
    return byte[0] == expected ? Reason::ok : Reason::unknown_kind;
}

Reason read_os2_v1_fields(ByteCursor& cursor, BmpHeaders& headers)
{
    ByteSpan fields;
    if (const Reason taken = take_bytes(cursor, bmp_os2_v1_header_size - 4, fields, headers_truncated);
        taken != Reason::ok) {
        return taken;
    }
    headers.width = read_u16(fields, 0);
    headers.height = read_u16(fields, 2);
    headers.bits_per_pixel = read_u16(fields, 6);
    return Reason::ok;
}

// The fields of a header of 16 bytes or more; those behind its end stay 0,
// and those behind the first 40 bytes are not used here.
Reason read_later_fields(ByteCursor& cursor, BmpHeaders& headers)
{
    const std::size_t present = std::min(headers.info_header_size, bmp_info_header_size) - 4;
    ByteSpan taken;
    if (const Reason read = take_bytes(cursor, present, taken, headers_truncated); read != Reason::ok) {
        return read;
    }
    std::array<std::uint8_t, bmp_info_header_size - 4> field_bytes{};
    std::copy(taken.begin(), taken.end(), field_bytes.begin());
    const ByteSpan fields(field_bytes);
    headers.width = static_cast<std::int32_t>(read_u32(fields, 0));
    headers.height = static_cast<std::int32_t>(read_u32(fields, 4));
    headers.bits_per_pixel = read_u16(fields, 10);
    headers.compression = read_u32(fields, 12);
    headers.colour_count = read_u32(fields, 28);
    return Reason::ok;
}

}  // namespace

Reason read_bmp_headers(ByteCursor& cursor, BmpHeaders& headers)
{
    if (const Reason read = read_signature_byte(cursor, 'B'); read != Reason::ok) {
        return read;
    }
    if (const Reason read = read_signature_byte(cursor, 'M'); read != Reason::ok) {
        return read;
    }
    ByteSpan rest;
    if (const Reason read = take_bytes(cursor, bmp_file_header_size + 4 - 2, rest, headers_truncated);
        read != Reason::ok) {
        return read;
    }
    headers.pixel_data_offset = read_u32(rest, 8);
    headers.info_header_size = read_u32(rest, 12);
    if (!is_info_header_size(headers.info_header_size)) {
        return Reason::bmp_info_header_size;
    }
    if (headers.pixel_data_offset < std::uint64_t{bmp_file_header_size} + headers.info_header_size) {
        return Reason::bmp_pixels_inside_headers;
    }
    return headers.info_header_size == bmp_os2_v1_header_size ? read_os2_v1_fields(cursor, headers)
                                                              : read_later_fields(cursor, headers);
}

// Checking the header fields and working out the picture's layout.
namespace {

bool is_bmp_bit_depth(std::uint16_t bits)
{
    switch (bits) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: case 64: return true;
    default: return false;
    }
}

// Windows info headers are 40, 52 and 56 bytes long, or longer than the
// largest OS/2 2.x header (108, 124, ...); OS/2 2.x headers take the other
// sizes from 16 to 64. Under an OS/2 2.x header compression 3 is Huffman 1D
// and 4 is RLE24, not bit fields and JPEG. A 40-byte OS/2 2.x header cannot
// be told from a Windows one and is read as Windows.
bool is_os2_v2_header(std::uint32_t size)
{
    constexpr std::uint32_t largest_os2_v2_header_size = 64;
    return size >= 16 && size <= largest_os2_v2_header_size && size != bmp_info_header_size && size != 52 &&
           size != 56;
}

bool is_direct_colour_depth(std::uint16_t bits) { return bits == 16 || bits == 24 || bits == 32; }

// Reason::ok for the kinds this decoder reads: 1, 2, 4 or 8 bits
// uncompressed, RLE8 at 8 bits and RLE4 at 4 bits, stored bottom row first;
// 16, 24 and 32 bits uncompressed, and 16 and 32 bits with bit fields
// (compression 3, or 6 whose alpha mask is ignored) under a Windows header.
Reason check_picture_kind(const BmpHeaders& headers)
{
    const std::uint16_t bits = headers.bits_per_pixel;
    const bool os2_v2 = is_os2_v2_header(headers.info_header_size);
    if (bits == 0) {
        // Only an embedded JPEG or PNG picture leaves the depth to itself.
        const bool embedded = headers.compression == COMPRESSION_JPEG || headers.compression == COMPRESSION_PNG;
        return embedded ? Reason::bmp_embedded_picture : Reason::bmp_bit_depth;
    }
    if (!is_bmp_bit_depth(bits)) {
        return Reason::bmp_bit_depth;
    }
    const bool bit_fields_depth = bits == 16 || bits == 32;
    switch (headers.compression) {
    case COMPRESSION_NONE: return bits <= 32 ? Reason::ok : Reason::bmp_64_bits;
    case COMPRESSION_RLE8:
    case COMPRESSION_RLE4: {
        const unsigned rle_bits = headers.compression == COMPRESSION_RLE8 ? 8 : 4;
        if (bits != rle_bits) {
            return Reason::bmp_rle_bit_depth;
        }
        return headers.height < 0 ? Reason::bmp_rle_top_down : Reason::ok;
    }
    case COMPRESSION_BITFIELDS:
        if (os2_v2) {
            return Reason::bmp_huffman;
        }
        return bit_fields_depth ? Reason::ok : Reason::bmp_bit_fields_depth;
    case COMPRESSION_ALPHA_BITFIELDS:
        if (os2_v2) {
            return Reason::bmp_unknown_compression;
        }
        return bit_fields_depth ? Reason::ok : Reason::bmp_bit_fields_depth;
    case COMPRESSION_JPEG: return os2_v2 ? Reason::bmp_rle24 : Reason::bmp_embedded_picture;
    case COMPRESSION_PNG: return Reason::bmp_embedded_picture;
    default: return Reason::bmp_unknown_compression;
    }
}

Reason check_data_model(const BmpHeaders& headers)
{
    if (headers.width < 0) {
        return Reason::bmp_negative_width;
    }
    const std::int64_t height = headers.height < 0 ? -headers.height : headers.height;
    const bool fits = headers.width <= max_side && height <= max_side &&
                      headers.width * height <= std::int64_t{max_pixel_count};
    return fits ? Reason::ok : Reason::bmp_too_large;
}

// Works out where the colour table lies and how many of its entries are
// used. The table the header declares must end before the pixels. With a
// colour count of 0 the table has 2^bits entries, or, when the pixels start
// inside those, the whole entries that fit before them (as some writers
// store only the entries they use and count none).
Reason plan_colour_table(const BmpHeaders& headers, BmpLayout& layout)
{
    const std::uint64_t start = std::uint64_t{bmp_file_header_size} + headers.info_header_size;
    const std::uint64_t room = headers.pixel_data_offset - start;
    const std::uint64_t addressable = std::uint64_t{1} << layout.bits_per_pixel;
    std::uint64_t declared = 0;
    if (headers.info_header_size == bmp_os2_v1_header_size) {
        // No colour count: 2^bits entries, or as many as fit before the pixels.
        layout.colour_entry_size = bmp_os2_v1_table_entry_size;
        declared = std::min(addressable, room / bmp_os2_v1_table_entry_size);
    } else if (headers.colour_count == 0) {
        layout.colour_entry_size = bmp_table_entry_size;
        declared = std::min(addressable, room / bmp_table_entry_size);
    } else {
        layout.colour_entry_size = bmp_table_entry_size;
        declared = headers.colour_count;
        if (declared * bmp_table_entry_size > room) {
            return Reason::bmp_colour_table_past_pixels;
        }
    }
    layout.colour_table_start = start;
    layout.colours_used = static_cast<std::size_t>(std::min(declared, addressable));
    return Reason::ok;
}

// The fields of the default layouts: 5-5-5 at 16 bits (the top bit unused),
// 8-8-8 at 32 bits (the top byte unused). 24-bit pixels are stored blue,
// green, red and need none.
ColourFields default_fields(unsigned bits)
{
    if (bits == 16) {
        return {{10, 5}, {5, 5}, {0, 5}};
    }
    return {{16, 8}, {8, 8}, {0, 8}};
}

// A direct-colour picture skips any colour table. Only the bit-field masks
// that follow a 40-byte header must lie before the pixels: 12 bytes, or 16
// with the alpha mask of compression 6.
Reason plan_direct_colour(const BmpHeaders& headers, BmpLayout& layout)
{
    layout.direct_colour = true;
    layout.fields = default_fields(layout.bits_per_pixel);
    if (layout.compression != COMPRESSION_BITFIELDS || headers.info_header_size != bmp_info_header_size) {
        return Reason::ok;
    }
    const std::uint64_t mask_bytes = headers.compression == COMPRESSION_ALPHA_BITFIELDS ? 16 : 12;
    const std::uint64_t masks_end = std::uint64_t{bmp_file_header_size} + headers.info_header_size + mask_bytes;
    return headers.pixel_data_offset < masks_end ? Reason::bmp_masks_past_pixels : Reason::ok;
}

Compression compression_of(std::uint32_t compression)
{
    switch (compression) {
    case COMPRESSION_RLE8: return COMPRESSION_RLE8;
    case COMPRESSION_RLE4: return COMPRESSION_RLE4;
    case COMPRESSION_BITFIELDS:
    case COMPRESSION_ALPHA_BITFIELDS: return COMPRESSION_BITFIELDS;
    default: return COMPRESSION_NONE;
    }
}

}  // namespace

Reason plan_bmp_layout(const BmpHeaders& headers, BmpLayout& layout)
{
    if (const Reason kind = check_picture_kind(headers); kind != Reason::ok) {
        return kind;
    }
    if (const Reason size = check_data_model(headers); size != Reason::ok) {
        return size;
    }
    layout.width = static_cast<std::uint16_t>(headers.width);
    layout.height = static_cast<std::uint16_t>(headers.height < 0 ? -headers.height : headers.height);
    layout.top_down = headers.height < 0;
    layout.bits_per_pixel = headers.bits_per_pixel;
    layout.compression = compression_of(headers.compression);
    layout.pixel_data_offset = headers.pixel_data_offset;
    return is_direct_colour_depth(headers.bits_per_pixel) ? plan_direct_colour(headers, layout)
                                                          : plan_colour_table(headers, layout);
}

// Reading and checking the colour masks of a bit-field picture.
namespace {

// Behind a 40-byte header, or at byte 40 of a longer one.
constexpr std::uint64_t masks_start = bmp_file_header_size + bmp_info_header_size;
constexpr std::size_t colour_mask_bytes = 12;

// The field of a mask whose set bits are one run within the pixel's bits;
// false for an empty mask, a mask with a gap or one past the pixel.
bool field_of(std::uint32_t mask, unsigned pixel_bits, ColourField& field)
{
    if (mask == 0 || (pixel_bits < 32 && mask >> pixel_bits != 0)) {
        return false;
    }
    const auto shift = static_cast<unsigned>(std::countr_zero(mask));
    const auto bits = static_cast<unsigned>(std::popcount(mask));
    const std::uint64_t run = (std::uint64_t{1} << bits) - 1;
    if (std::uint64_t{mask} >> shift != run) {
        return false;
    }
    field = {shift, bits};
    return true;
}

}  // namespace

Reason read_colour_masks(ByteCursor& cursor, BmpLayout& layout)
{
    constexpr Reason truncated = Reason::bmp_truncated_masks;
    ByteSpan masks;
    Reason reason = skip_to(cursor, masks_start, truncated);
    if (reason == Reason::ok) {
        reason = take_bytes(cursor, colour_mask_bytes, masks, truncated);
    }
    if (reason != Reason::ok) {
        return reason;
    }
    const std::uint32_t red = read_u32(masks, 0);
    const std::uint32_t green = read_u32(masks, 4);
    const std::uint32_t blue = read_u32(masks, 8);
    ColourFields fields;
    const unsigned bits = layout.bits_per_pixel;
    if (!field_of(red, bits, fields.red) || !field_of(green, bits, fields.green) ||
        !field_of(blue, bits, fields.blue)) {
        return Reason::bmp_bad_colour_mask;
    }
    if ((red & green) != 0 || (red & blue) != 0 || (green & blue) != 0) {
        return Reason::bmp_overlapping_masks;
    }
    layout.fields = fields;
    return Reason::ok;
}

// Reading the colour table.
Reason read_colour_table(ByteCursor& cursor, const BmpLayout& layout, std::vector<Rgba8>& colours)
{
    constexpr Reason truncated = Reason::bmp_truncated_colour_table;
    ByteSpan table;
    Reason reason = skip_to(cursor, layout.colour_table_start, truncated);
    if (reason == Reason::ok) {
        reason = take_bytes(cursor, layout.colours_used * layout.colour_entry_size, table, truncated);
    }
    if (reason != Reason::ok) {
        return reason;
    }
    // Entries are stored blue, green, red (and a reserved byte, unless 3 bytes long).
    colours.reserve(layout.colours_used);
    for (const std::uint8_t* entry = table.data(); entry != table.data() + table.size();
         entry += layout.colour_entry_size) {
        colours.push_back(Rgba8{entry[2], entry[1], entry[0], 255});
    }
    return Reason::ok;
}

Reason take_rows(ByteCursor& cursor, const BmpLayout& layout, std::size_t stride, std::size_t row_bytes,
                 ByteSpan& rows)
{
    constexpr Reason truncated = Reason::bmp_truncated_pixels;
    if (const Reason reached = skip_to(cursor, layout.pixel_data_offset, truncated); reached != Reason::ok) {
        return reached;
    }
    return take_bytes(cursor, stride * (layout.height - 1u) + row_bytes, rows, truncated);
}

// Reading uncompressed rows: bottom row first unless stored top-down, each
// padded to a multiple of 4 bytes. The rows are appended to the pixel block
// top row first, so the block holds nothing but copies of the pixels: an
// 8-bit row is one copy.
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

// Reading RLE8 and RLE4 streams.
//
// The stream is a sequence of byte pairs that fill the rows from the bottom
// row up, each left to right. A pair (n, v) with n > 0 is an encoded run of n
// pixels: v each (RLE8), or v's high and low nibbles in turn (RLE4). A pair
// (0, e) is an escape: e = 0 ends the line, e = 1 ends the picture, e = 2 is a
// delta move (two more bytes: right, up), e >= 3 is an absolute run of e
// pixels stored as is, padded to an even number of bytes. Pixels past a row's
// right end are dropped (they do not wrap into the next row); moving above
// the top row ends the picture, as no pixel can be set there.
namespace {

constexpr Reason pixels_truncated = Reason::bmp_truncated_pixels;
constexpr std::uint8_t escape_end_of_line = 0;
constexpr std::uint8_t escape_end_of_picture = 1;
constexpr std::uint8_t escape_delta = 2;

void fill_encoded_run(std::uint8_t* line, std::size_t width, std::size_t x, std::size_t count,
                      std::uint8_t value, bool four_bit)
{
    const std::size_t stored = std::min(count, width - x);
    if (!four_bit) {
        std::fill_n(line + x, stored, value);
        return;
    }
    const std::uint8_t nibbles[2] = {static_cast<std::uint8_t>(value >> 4),
                                     static_cast<std::uint8_t>(value & 0x0F)};
    for (std::size_t k = 0; k < stored; ++k) {
        line[x + k] = nibbles[k % 2];
    }
}

// data holds the run's count pixels, one byte each (RLE8) or two (RLE4).
void copy_absolute_run(std::uint8_t* line, std::size_t width, std::size_t x, std::size_t count,
                       ByteSpan data, bool four_bit)
{
    const std::size_t stored = std::min(count, width - x);
    if (!four_bit) {
        std::copy_n(data.data(), stored, line + x);
        return;
    }
    for (std::size_t k = 0; k < stored; ++k) {
        const std::uint8_t byte = data[k / 2];
        line[x + k] = static_cast<std::uint8_t>(k % 2 == 0 ? byte >> 4 : byte & 0x0F);
    }
}

std::size_t absolute_run_bytes(std::size_t count, bool four_bit)
{
    const std::size_t bytes = four_bit ? (count + 1) / 2 : count;
    return (bytes + 1) / 2 * 2;
}

// Fills pixels (index 0 where the stream sets none) from the stream; stops
// at the end of the picture or when the position leaves the top row.
Reason decode_rle_stream(ByteCursor& cursor, const BmpLayout& layout, bool four_bit,
                             std::vector<std::uint8_t>& pixels)
{
    const std::size_t width = layout.width;
    const std::size_t height = layout.height;
    std::size_t x = 0;    // at most width: then past the row's right end
    std::size_t row = 0;  // counted from the bottom; always below height here
    for (;;) {
        ByteSpan pair;
        if (const Reason taken = take_bytes(cursor, 2, pair, pixels_truncated); taken != Reason::ok) {
            return taken;
        }
        const std::size_t count = pair[0];
        const std::uint8_t code = pair[1];
        std::uint8_t* line = pixels.data() + (height - 1 - row) * width;
        if (count > 0) {
            fill_encoded_run(line, width, x, count, code, four_bit);
            x = std::min(x + count, width);
            continue;
        }
        switch (code) {
        case escape_end_of_line:
            x = 0;
            if (++row == height) {
                return Reason::ok;
            }
            break;
        case escape_end_of_picture:
            return Reason::ok;
        case escape_delta: {
            ByteSpan move;
            if (const Reason taken = take_bytes(cursor, 2, move, pixels_truncated); taken != Reason::ok) {
                return taken;
            }
            x = std::min(x + move[0], width);
            row += move[1];
            if (row >= height) {
                return Reason::ok;
            }
            break;
        }
        default: {
            ByteSpan data;
            if (const Reason taken = take_bytes(cursor, absolute_run_bytes(code, four_bit), data, pixels_truncated);
                taken != Reason::ok) {
                return taken;
            }
            copy_absolute_run(line, width, x, code, data, four_bit);
            x = std::min(x + code, width);
            break;
        }
        }
    }
}

}  // namespace

Reason read_rle_pixels(ByteCursor& cursor, const BmpLayout& layout, std::vector<std::uint8_t>& pixels)
{
    if (pixels.empty()) {
        return Reason::ok;
    }
    if (const Reason reached = skip_to(cursor, layout.pixel_data_offset, pixels_truncated); reached != Reason::ok) {
        return reached;
    }
    const bool four_bit = layout.compression == COMPRESSION_RLE4;
    if (const Reason decoded = decode_rle_stream(cursor, layout, four_bit, pixels); decoded != Reason::ok) {
        return decoded;
    }
    return largest_byte(pixels) < layout.colours_used ? Reason::ok : Reason::bmp_index_past_table;
}

// Reading the rows of 16, 24 and 32-bit pictures: bottom row first unless
// stored top-down, each padded to a multiple of 4 bytes, into 8-bit colours.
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

// Decoding a BMP file held in memory: headers and layout, then the colour
// table and the rows of indices, or the rows of colours.
namespace {

// The headers, checked, and the colour masks of a bit-field picture; then
// the rest of the info header, whose fields are not used, is passed over.
Reason read_layout(ByteCursor& cursor, BmpLayout& layout)
{
    BmpHeaders headers;
    if (const Reason read = read_bmp_headers(cursor, headers); read != Reason::ok) {
        return read;
    }
    if (const Reason planned = plan_bmp_layout(headers, layout); planned != Reason::ok) {
        return planned;
    }
    if (layout.compression == COMPRESSION_BITFIELDS) {
        if (const Reason read = read_colour_masks(cursor, layout); read != Reason::ok) {
            return read;
        }
    }
    return skip_to(cursor, std::uint64_t{bmp_file_header_size} + headers.info_header_size,
                   Reason::bmp_truncated_headers);
}

// The colour table, then the indices: appended to a reserved block for
// uncompressed rows, into a block of index 0 for an RLE stream, which may
// leave pixels unset.
Reason read_palettized(ByteCursor& cursor, const BmpLayout& layout, Picture& picture)
{
    if (const Reason read = read_colour_table(cursor, layout, picture.table); read != Reason::ok) {
        return read;
    }
    const std::size_t pixel_count = std::size_t{layout.width} * layout.height;
    if (layout.compression == COMPRESSION_NONE) {
        picture.indices.reserve(pixel_count);
        return read_uncompressed_rows(cursor, layout, picture.indices);
    }
    picture.indices.assign(pixel_count, 0);
    return read_rle_pixels(cursor, layout, picture.indices);
}

}  // namespace

Reason decode_bmp(std::span<const std::uint8_t> bytes, Picture& picture)
{
    picture = Picture{};
    ByteCursor cursor{bytes};
    BmpLayout layout;
    if (const Reason read = read_layout(cursor, layout); read != Reason::ok) {
        return read;
    }
    Picture decoded;
    decoded.width = layout.width;
    decoded.height = layout.height;
    const Reason reason = layout.direct_colour ? read_direct_pixels(cursor, layout, decoded.pixels)
                                               : read_palettized(cursor, layout, decoded);
    if (reason == Reason::ok) {
        picture = std::move(decoded);
    }
    return reason;
}

}  // namespace bmp2cbm
