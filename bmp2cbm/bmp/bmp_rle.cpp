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
#include <algorithm>

#include "bmp2cbm/base/largest_byte_internal.h"
#include "bmp2cbm/bmp/bmp_decode_internal.h"

namespace bmp2cbm {

namespace {

constexpr Reason truncated = Reason::bmp_truncated_pixels;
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
        if (const Reason taken = take_bytes(cursor, 2, pair, truncated); taken != Reason::ok) {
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
            if (const Reason taken = take_bytes(cursor, 2, move, truncated); taken != Reason::ok) {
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
            if (const Reason taken = take_bytes(cursor, absolute_run_bytes(code, four_bit), data, truncated);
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
    if (const Reason reached = skip_to(cursor, layout.pixel_data_offset, truncated); reached != Reason::ok) {
        return reached;
    }
    const bool four_bit = layout.compression == COMPRESSION_RLE4;
    if (const Reason decoded = decode_rle_stream(cursor, layout, four_bit, pixels); decoded != Reason::ok) {
        return decoded;
    }
    return largest_byte(pixels) < layout.colours_used ? Reason::ok : Reason::bmp_index_past_table;
}

}  // namespace bmp2cbm
