/*
 * Lays a record out as header, palette and runs in one buffer reserved at its final size.
 */
#include "cbm/cbm_encode.h"
#include "image/little_endian.h"

std::vector<std::uint8_t> serialize_cbm(const CbmImage& cbm)
{
    const std::size_t palette_bytes = std::size_t{cbm.colour_count} * palette_entry_size;
    // Cut to the 16 bits the length field holds, so field and data agree.
    const std::size_t data_bytes = cbm.data_length & 0xFFFF;
    std::vector<std::uint8_t> out;
    out.reserve(cbm_header_size + palette_bytes + data_bytes);
    out.push_back(cbm_tag);
    put_u16(out, cbm.width);
    put_u16(out, cbm.height);
    out.push_back(cbm.colour_count);
    put_u16(out, cbm.data_length);
    // The palette block may be longer; only the first colour_count entries go out.
    out.insert(out.end(), cbm.palette.begin(), cbm.palette.begin() + palette_bytes);
    out.insert(out.end(), cbm.data.begin(), cbm.data.begin() + data_bytes);
    return out;
}
