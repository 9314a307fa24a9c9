// Reading the file header and the info header.
#include <algorithm>
#include <array>

#include "bmp2cbm/bmp/bmp_decode_internal.h"

namespace bmp2cbm {

namespace {

// Info headers of 16 bytes and more share the layout of the first 40 bytes;
// the only fields behind them the decoder uses are the bit-field masks,
// which read_colour_masks takes on its own.
constexpr std::size_t used_header_size = 40;
constexpr std::uint32_t smallest_os2_v2_header_size = 16;

bool is_info_header_size(std::uint32_t size)
{
    return size == os2_v1_header_size || size >= smallest_os2_v2_header_size;
}

// Reads one signature byte: "X" alone is no BMP, "B" alone may still become one.
LoadStatus read_signature_byte(ByteCursor& cursor, std::uint8_t expected)
{
    ByteSpan byte;
    if (const LoadStatus status = take_bytes(cursor, 1, byte); status != LOAD_OK) {
        return status;
    }
    return byte[0] == expected ? LOAD_OK : LOAD_UNKNOWN_KIND;
}

LoadStatus read_os2_v1_fields(ByteCursor& cursor, BmpHeaders& headers)
{
    ByteSpan fields;
    if (const LoadStatus status = take_bytes(cursor, os2_v1_header_size - 4, fields); status != LOAD_OK) {
        return status;
    }
    headers.width = read_u16(fields, 0);
    headers.height = read_u16(fields, 2);
    headers.bits_per_pixel = read_u16(fields, 6);
    return LOAD_OK;
}

// The fields of a header of 16 bytes or more; those behind its end stay 0.
LoadStatus read_later_fields(ByteCursor& cursor, BmpHeaders& headers)
{
    const std::size_t present = std::min<std::size_t>(headers.info_header_size, used_header_size) - 4;
    ByteSpan taken;
    if (const LoadStatus status = take_bytes(cursor, present, taken); status != LOAD_OK) {
        return status;
    }
    std::array<std::uint8_t, used_header_size - 4> field_bytes{};
    std::copy(taken.begin(), taken.end(), field_bytes.begin());
    const ByteSpan fields(field_bytes);
    headers.width = static_cast<std::int32_t>(read_u32(fields, 0));
    headers.height = static_cast<std::int32_t>(read_u32(fields, 4));
    headers.bits_per_pixel = read_u16(fields, 10);
    headers.compression = read_u32(fields, 12);
    headers.colour_count = read_u32(fields, 28);
    return LOAD_OK;
}

}  // namespace

LoadStatus read_bmp_headers(ByteCursor& cursor, BmpHeaders& headers)
{
    if (const LoadStatus status = read_signature_byte(cursor, 'B'); status != LOAD_OK) {
        return status;
    }
    if (const LoadStatus status = read_signature_byte(cursor, 'M'); status != LOAD_OK) {
        return status;
    }
    ByteSpan rest;
    if (const LoadStatus status = take_bytes(cursor, file_header_size + 4 - 2, rest); status != LOAD_OK) {
        return status;
    }
    headers.pixel_data_offset = read_u32(rest, 8);
    headers.info_header_size = read_u32(rest, 12);
    if (!is_info_header_size(headers.info_header_size)) {
        return LOAD_CORRUPT;
    }
    if (headers.pixel_data_offset < std::uint64_t{file_header_size} + headers.info_header_size) {
        return LOAD_CORRUPT;  // the pixels would start inside the headers
    }
    return headers.info_header_size == os2_v1_header_size ? read_os2_v1_fields(cursor, headers)
                                                          : read_later_fields(cursor, headers);
}

}  // namespace bmp2cbm
