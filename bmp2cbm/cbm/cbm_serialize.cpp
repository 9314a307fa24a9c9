#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/base/byte_order_internal.h"

namespace bmp2cbm {

std::vector<std::uint8_t> serialize_cbm_head(const CbmImage& cbm)
{
    const std::size_t palette_bytes = std::size_t{cbm.colour_count} * palette_entry_size;
    std::vector<std::uint8_t> out;
    out.reserve(cbm_header_size + palette_bytes);
    out.push_back(cbm_tag);
    put_u16(out, cbm.width);
    put_u16(out, cbm.height);
    out.push_back(cbm.colour_count);
    put_u16(out, cbm.data_length);
    out.insert(out.end(), cbm.palette.begin(), cbm.palette.begin() + static_cast<std::ptrdiff_t>(palette_bytes));
    return out;
}

std::span<const std::uint8_t> cbm_run_data(const CbmImage& cbm)
{
    return std::span(cbm.data).first(cbm.data_length & 0xFFFF);
}

std::vector<std::uint8_t> serialize_cbm(const CbmImage& cbm)
{
    std::vector<std::uint8_t> out = serialize_cbm_head(cbm);
    const std::span<const std::uint8_t> data = cbm_run_data(cbm);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

}  // namespace bmp2cbm
