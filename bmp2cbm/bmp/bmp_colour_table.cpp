// Reading the colour table.
#include "bmp2cbm/bmp/bmp_decode_internal.h"

namespace bmp2cbm {

// Appends to colours only once the whole table has been taken, so a truncated table adds no
// entries.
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
    // The table is a whole number of entries long, so entry lands exactly on the end.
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
    // The last stored row may lack its padding: two rows of three 24-bit pixels need 12 + 9 = 21
    // bytes, not 24. The height must be at least 1, as height - 1u wraps at 0.
    return take_bytes(cursor, stride * (layout.height - 1u) + row_bytes, rows, truncated);
}

}  // namespace bmp2cbm
