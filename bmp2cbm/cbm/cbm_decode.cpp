#include "bmp2cbm/cbm/cbm_decode.h"

#include <algorithm>

#include "bmp2cbm/base/byte_order_internal.h"

namespace bmp2cbm {

namespace {

// Checks 1 to 5: the tag, and a size of exactly 8 + 3N + L bytes.
CbmReadStatus check_layout(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty()) {
        return CBM_READ_TRUNCATED;
    }
    if (bytes[0] != cbm_tag) {
        return CBM_READ_BAD_TAG;
    }
    if (bytes.size() < cbm_header_size) {
        return CBM_READ_TRUNCATED;
    }
    const std::size_t expected = cbm_header_size + std::size_t{bytes[5]} * palette_entry_size + read_u16(bytes, 6);
    if (bytes.size() < expected) {
        return CBM_READ_TRUNCATED;
    }
    if (bytes.size() > expected) {
        return CBM_READ_BYTES_TO_SPARE;
    }
    return CBM_READ_OK;
}

// Checks 9 and 10, on the runs of a record whose other fields passed.
CbmReadStatus check_runs(const CbmImage& cbm)
{
    std::size_t covered = 0;
    for (std::size_t at = 0; at < cbm.data.size(); at += 2) {
        if (cbm.data[at] >= cbm.colour_count) {
            return CBM_READ_BAD_INDEX;
        }
        if (cbm.data[at + 1] == 0) {
            return CBM_READ_ZERO_RUN;
        }
        covered += cbm.data[at + 1];
    }
    return covered == std::size_t{cbm.width} * cbm.height ? CBM_READ_OK : CBM_READ_RUN_TOTAL;
}

// Checks 6 to 10, on a record that holds a whole file's fields.
CbmReadStatus check_content(const CbmImage& cbm)
{
    if (std::size_t{cbm.width} * cbm.height > max_pixel_count) {
        return CBM_READ_TOO_LARGE;
    }
    if (cbm.data_length % 2 != 0) {
        return CBM_READ_ODD_LENGTH;
    }
    const auto palette_end = cbm.palette.begin() + std::size_t{cbm.colour_count} * palette_entry_size;
    if (std::any_of(cbm.palette.begin(), palette_end, [](std::uint8_t c) { return c > max_component; })) {
        return CBM_READ_BAD_COMPONENT;
    }
    return check_runs(cbm);
}

}  // namespace

const char* cbm_read_status_text(CbmReadStatus status)
{
    switch (status) {
    case CBM_READ_OK: return "loaded";
    case CBM_READ_OPEN_FAILED: return "cannot open the file";
    case CBM_READ_NO_MEMORY: return "out of memory";
    case CBM_READ_BAD_TAG: return "not a CBM file";
    case CBM_READ_TRUNCATED: return "the file ends early";
    case CBM_READ_BYTES_TO_SPARE: return "the file is corrupt: bytes behind the run data";
    case CBM_READ_TOO_LARGE: return "the picture has more than 65,535 pixels";
    case CBM_READ_ODD_LENGTH: return "the data length is odd";
    case CBM_READ_BAD_COMPONENT: return "a palette component is above 63";
    case CBM_READ_BAD_INDEX: return "a run's index is beyond the palette";
    case CBM_READ_ZERO_RUN: return "a run has length 0";
    case CBM_READ_RUN_TOTAL: return "the runs do not cover the picture exactly";
    }
    return "unknown CBM read status";
}

CbmReadStatus decode_cbm(std::span<const std::uint8_t> bytes, CbmImage& cbm)
{
    cbm = CbmImage{};
    if (const CbmReadStatus layout = check_layout(bytes); layout != CBM_READ_OK) {
        return layout;
    }
    CbmImage read;
    read.width = read_u16(bytes, 1);
    read.height = read_u16(bytes, 3);
    read.colour_count = bytes[5];
    read.data_length = read_u16(bytes, 6);
    const auto palette_begin = bytes.begin() + cbm_header_size;
    const auto data_begin = palette_begin + std::size_t{read.colour_count} * palette_entry_size;
    read.palette.assign(palette_block_size, 0);
    std::copy(palette_begin, data_begin, read.palette.begin());
    read.data.assign(data_begin, bytes.end());
    if (const CbmReadStatus content = check_content(read); content != CBM_READ_OK) {
        return content;
    }
    cbm = std::move(read);
    return CBM_READ_OK;
}

}  // namespace bmp2cbm
