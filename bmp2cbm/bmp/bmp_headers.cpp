// Reading the file header and the info header.
#include <algorithm>
#include <array>

#include "bmp2cbm/bmp/bmp_decode_internal.h"

namespace bmp2cbm {

namespace {

constexpr std::uint32_t smallest_os2_v2_header_size = 16;
constexpr Reason truncated = Reason::bmp_truncated_headers;

// Refuses sizes below 12 and 13 to 15, but sets no upper limit. read_later_fields relies on the
// lower one: its subtraction of 4 cannot wrap.
bool is_info_header_size(std::uint32_t size)
{
    return size == bmp_os2_v1_header_size || size >= smallest_os2_v2_header_size;
}

// Reads one signature byte: "X" alone is no BMP, "B" alone may still become one.
Reason read_signature_byte(ByteCursor& cursor, std::uint8_t expected)
{
    ByteSpan byte;
    if (const Reason taken = take_bytes(cursor, 1, byte, truncated); taken != Reason::ok) {
        return taken;
    }
    return byte[0] == expected ? Reason::ok : Reason::unknown_kind;
}

// The fields are unsigned 16-bit values, so width and height never come out negative here.
// Compression and colour count do not exist in this header and keep the values the caller passed
// in.
Reason read_os2_v1_fields(ByteCursor& cursor, BmpHeaders& headers)
{
    ByteSpan fields;
    if (const Reason taken = take_bytes(cursor, bmp_os2_v1_header_size - 4, fields, truncated);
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
    // The 4 bytes of the size field are already consumed. A 16-byte header leaves 12 bytes, enough
    // for width, height, planes and depth; a 64-byte one is cut to 36.
    const std::size_t present = std::min(headers.info_header_size, bmp_info_header_size) - 4;
    ByteSpan taken;
    if (const Reason read = take_bytes(cursor, present, taken, truncated); read != Reason::ok) {
        return read;
    }
    // Zeroed at full length so that the fixed offsets below can be read even when the header is
    // short: after 12 bytes, compression and colour count read as 0.
    std::array<std::uint8_t, bmp_info_header_size - 4> field_bytes{};
    std::copy(taken.begin(), taken.end(), field_bytes.begin());
    const ByteSpan fields(field_bytes);
    headers.width = static_cast<std::int32_t>(read_u32(fields, 0));
    // The sign carries the row order: a negative height marks rows stored top row first, which
    // plan_bmp_layout turns into top_down.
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
    // Takes 16 bytes: the 12 left of the file header after the signature, and the info header's
    // size field. Offsets in rest therefore lie 2 below those in the file, so the pixel offset at
    // file byte 10 is read at 8.
    if (const Reason read = take_bytes(cursor, bmp_file_header_size + 4 - 2, rest, truncated); read != Reason::ok) {
        return read;
    }
    headers.pixel_data_offset = read_u32(rest, 8);
    headers.info_header_size = read_u32(rest, 12);
    if (!is_info_header_size(headers.info_header_size)) {
        return Reason::bmp_info_header_size;
    }
    // Added in 64 bits, since a size of 4294967290 plus 14 would wrap to 8 in 32 bits and pass.
    // plan_colour_table later subtracts this sum from the pixel offset and needs the result not to
    // be negative.
    if (headers.pixel_data_offset < std::uint64_t{bmp_file_header_size} + headers.info_header_size) {
        return Reason::bmp_pixels_inside_headers;
    }
    return headers.info_header_size == bmp_os2_v1_header_size ? read_os2_v1_fields(cursor, headers)
                                                              : read_later_fields(cursor, headers);
}

}  // namespace bmp2cbm
