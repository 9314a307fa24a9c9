/*
 * Turns the bytes of a CBM file into a record, or into the reason for the first fault found. The
 * size is judged before any field is copied, and the copied fields are judged before the caller's
 * record receives them. Each stage leans on the one before it: the content checks index the
 * palette and the runs without bounds checks of their own.
 */
#include "bmp2cbm/cbm/cbm_decode.h"

#include <algorithm>
#include <new>

#include "bmp2cbm/base/byte_order_internal.h"
#include "bmp2cbm/cbm/cbm_format.h"

namespace bmp2cbm {

namespace {

// Checks 1 to 5: the tag, and a size of exactly 8 + 3N + L bytes.
Reason check_layout(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty()) {
        return Reason::empty_file;
    }
    if (bytes[0] != cbm_tag) {
        return Reason::cbm_not_cbm;
    }
    if (bytes.size() < cbm_header_size) {
        return Reason::cbm_truncated_header;
    }
    // The header check above makes bytes 5 to 7 readable here. With N = 2 and L = 4 the file must
    // hold 8 + 6 + 4 = 18 bytes.
    const std::size_t expected = cbm_header_size + std::size_t{bytes[5]} * palette_entry_size + read_u16(bytes, 6);
    if (bytes.size() < expected) {
        return Reason::cbm_truncated;
    }
    if (bytes.size() > expected) {
        return Reason::cbm_bytes_to_spare;
    }
    return Reason::ok;
}

// Checks 9 and 10, on the runs of a record whose other fields passed.
Reason check_runs(const CbmImage& cbm)
{
    std::size_t covered = 0;
    // Reads whole pairs, so the data length must be even, which check_content settles before the
    // call.
    for (std::size_t at = 0; at < cbm.data.size(); at += 2) {
        if (cbm.data[at] >= cbm.colour_count) {
            return Reason::cbm_bad_index;
        }
        if (cbm.data[at + 1] == 0) {
            return Reason::cbm_zero_run;
        }
        covered += cbm.data[at + 1];
    }
    // Without runs the total is 0, which matches only a picture of width or height 0.
    return covered == std::size_t{cbm.width} * cbm.height ? Reason::ok : Reason::cbm_run_total;
}

// Checks 6 to 10, on a record that holds a whole file's fields.
Reason check_content(const CbmImage& cbm)
{
    if (std::size_t{cbm.width} * cbm.height > max_pixel_count) {
        return Reason::cbm_too_large;
    }
    if (cbm.data_length % 2 != 0) {
        return Reason::cbm_odd_length;
    }
    const auto palette_end = cbm.palette.begin() + std::size_t{cbm.colour_count} * palette_entry_size;
    if (std::any_of(cbm.palette.begin(), palette_end, [](std::uint8_t c) { return c > max_component; })) {
        return Reason::cbm_bad_component;
    }
    return check_runs(cbm);
}

Reason decode_checked(std::span<const std::uint8_t> bytes, CbmImage& cbm)
{
    if (const Reason layout = check_layout(bytes); layout != Reason::ok) {
        return layout;
    }
    // Filled apart from cbm, which therefore stays empty when a content check fails.
    CbmImage read;
    read.width = read_u16(bytes, 1);
    read.height = read_u16(bytes, 3);
    read.colour_count = bytes[5];
    read.data_length = read_u16(bytes, 6);
    const auto palette_begin = bytes.begin() + cbm_header_size;
    const auto data_begin = palette_begin + std::size_t{read.colour_count} * palette_entry_size;
    // The exact size check leaves L bytes from here to the end, so data.size() equals data_length.
    read.data.assign(data_begin, bytes.end());
    std::copy(palette_begin, data_begin, read.palette.begin());
    if (const Reason content = check_content(read); content != Reason::ok) {
        return content;
    }
    cbm = std::move(read);
    return Reason::ok;
}

}  // namespace

Reason decode_cbm(std::span<const std::uint8_t> bytes, CbmImage& cbm)
{
    cbm = CbmImage{};
    return without_bad_alloc([&] { return decode_checked(bytes, cbm); });
}

}  // namespace bmp2cbm
