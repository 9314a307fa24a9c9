/*
 * Turns a CbmImage into file bytes: a head that ends with the palette, then the run data.
 * encode_cbm_file calls serialize_cbm_head first because its size check must pass before
 * cbm_run_data may take its span.
 */
#include <new>

#include "bmp2cbm/base/byte_order_internal.h"
#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/cbm/cbm_format.h"

namespace bmp2cbm {

namespace {

// The blocks hold what the record's numbers say: the N entries and L bytes.
bool blocks_match(const CbmImage& cbm)
{
    return cbm.data.size() >= (cbm.data_length & cbm_max_data_length);
}

}  // namespace

Reason serialize_cbm_head(const CbmImage& cbm, std::vector<std::uint8_t>& head)
{
    head.clear();
    if (!blocks_match(cbm)) {
        return Reason::invalid_record;
    }
    const std::size_t palette_bytes = std::size_t{cbm.colour_count} * palette_entry_size;
    // The appends below are not guarded, so a field added to the head must be counted in this
    // reserve, or growing could throw out of the function.
    try {
        head.reserve(cbm_header_size + palette_bytes);
    } catch (const std::bad_alloc&) {
        return Reason::no_memory;
    }
    // Every byte below goes into the reserved block.
    head.push_back(cbm_tag);
    put_u16(head, cbm.width);
    put_u16(head, cbm.height);
    head.push_back(cbm.colour_count);
    put_u16(head, cbm.data_length);
    head.insert(head.end(), cbm.palette.begin(), cbm.palette.begin() + static_cast<std::ptrdiff_t>(palette_bytes));
    return Reason::ok;
}

// The span points into cbm.data and holds only while that vector lives unchanged.
std::span<const std::uint8_t> cbm_run_data(const CbmImage& cbm)
{
    return std::span(cbm.data).first(cbm.data_length & cbm_max_data_length);
}

Reason encode_cbm_file(const CbmImage& cbm, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    // Built aside, so that bytes stays empty on either failure.
    std::vector<std::uint8_t> file;
    if (const Reason head = serialize_cbm_head(cbm, file); head != Reason::ok) {
        return head;
    }
    const std::span<const std::uint8_t> data = cbm_run_data(cbm);
    try {
        file.insert(file.end(), data.begin(), data.end());
    } catch (const std::bad_alloc&) {
        return Reason::no_memory;
    }
    bytes = std::move(file);
    return Reason::ok;
}

}  // namespace bmp2cbm
