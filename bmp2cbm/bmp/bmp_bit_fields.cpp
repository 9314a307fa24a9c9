// Reading and checking the colour masks of a bit-field picture.
#include <bit>

#include "bmp2cbm/bmp/bmp_decode_internal.h"

namespace bmp2cbm {

namespace {

constexpr std::uint64_t masks_start = 54;  // behind a 40-byte header, or at byte 40 of a longer one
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

LoadStatus read_colour_masks(ByteCursor& cursor, PictureLayout& layout)
{
    ByteSpan masks;
    LoadStatus status = skip_to(cursor, masks_start);
    if (status == LOAD_OK) {
        status = take_bytes(cursor, colour_mask_bytes, masks);
    }
    if (status != LOAD_OK) {
        return status;
    }
    const std::uint32_t red = read_u32(masks, 0);
    const std::uint32_t green = read_u32(masks, 4);
    const std::uint32_t blue = read_u32(masks, 8);
    ColourFields fields;
    const unsigned bits = layout.bits_per_pixel;
    if (!field_of(red, bits, fields.red) || !field_of(green, bits, fields.green) ||
        !field_of(blue, bits, fields.blue)) {
        return LOAD_CORRUPT;
    }
    if ((red & green) != 0 || (red & blue) != 0 || (green & blue) != 0) {
        return LOAD_CORRUPT;
    }
    layout.fields = fields;
    return LOAD_OK;
}

}  // namespace bmp2cbm
