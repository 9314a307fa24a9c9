// Reading the colour table into the 6-bit palette.
#include "bmp2cbm/bmp/bmp_decode_internal.h"

namespace bmp2cbm {

LoadStatus read_colour_table(ByteCursor& cursor, const PictureLayout& layout,
                             std::vector<std::uint8_t>& palette)
{
    ByteSpan table;
    LoadStatus status = skip_to(cursor, layout.colour_table_start);
    if (status == LOAD_OK) {
        status = take_bytes(cursor, layout.colours_used * layout.colour_entry_size, table);
    }
    if (status != LOAD_OK) {
        return status;
    }
    // Entries are stored blue, green, red (and a reserved byte, unless 3 bytes long).
    const std::uint8_t* entry = table.data();
    std::uint8_t* out = palette.data();
    for (std::size_t i = 0; i < layout.colours_used; ++i) {
        out[0] = to_6_bits(entry[2]);
        out[1] = to_6_bits(entry[1]);
        out[2] = to_6_bits(entry[0]);
        entry += layout.colour_entry_size;
        out += palette_entry_size;
    }
    return LOAD_OK;
}

}  // namespace bmp2cbm
