// Reading and checking the colour masks of a bit-field picture.
#include <bit>

#include "bmp2cbm/bmp/bmp_decode_internal.h"

namespace bmp2cbm {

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

}  // namespace bmp2cbm
