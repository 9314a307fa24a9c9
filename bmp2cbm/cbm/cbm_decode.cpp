#include "bmp2cbm/cbm/cbm_decode.h"

#include <algorithm>
#include <new>

#include "bmp2cbm/base/byte_order_internal.h"
#include "bmp2cbm/cbm/cbm_format.h"

namespace bmp2cbm {

namespace {

// ---- The identification rule ------------------------------------------------
// Whether a file whose size does not match its header is a CBM file at all:
// it is when its header and palette, as far as the file holds them, can be
// those of a valid file. The runs are not looked at: damage there is a
// damaged picture, not another kind of file. cbm2bmp and file(1) tell a CBM
// file by this rule (data/cbm.magic holds what file(1) can express of it).

// The pixels the runs of a header cover, and how few and how many bytes of
// runs a valid file can have for them.
struct RunBounds {
    std::size_t fewest_bytes;
    std::size_t most_bytes;
};

RunBounds run_bounds(std::size_t pixels)
{
    return {2 * ((pixels + cbm_max_run - 1) / cbm_max_run), 2 * pixels};
}

// A whole header: width x height at most 65,535; no pixels with no runs
// (L = 0, any N); pixels with N of 1 or more and an even L of between one
// run for every 255 pixels and one for every pixel.
bool header_fits(std::size_t pixels, std::uint8_t colour_count, std::size_t data_length)
{
    if (pixels > max_pixel_count) {
        return false;
    }
    if (pixels == 0) {
        return data_length == 0;
    }
    const RunBounds bounds = run_bounds(pixels);
    return colour_count > 0 && data_length % 2 == 0 && data_length >= bounds.fewest_bytes &&
           data_length <= bounds.most_bytes;
}

// A header cut short fits when some bytes in place of the missing ones make
// it fit. Without a height byte anything does (height 0, N = 0, L = 0);
// with the low byte of the height, a height of that byte alone is the
// smallest; with the low byte of L, each high byte is tried.
bool header_prefix_fits(std::span<const std::uint8_t> bytes)
{
    const std::size_t present = std::min(bytes.size(), cbm_header_size);
    if (present < 4) {
        return true;
    }
    const std::size_t width = read_u16(bytes, 1);
    if (present == 4) {
        return width * bytes[3] <= max_pixel_count;
    }
    const std::size_t pixels = width * read_u16(bytes, 3);
    if (present == 5) {
        return pixels <= max_pixel_count;
    }
    if (present == 6) {
        return pixels <= max_pixel_count && (pixels == 0 || bytes[5] > 0);
    }
    if (present == 7) {
        for (std::size_t high = 0; high <= 0xFF; ++high) {
            if (header_fits(pixels, bytes[5], bytes[6] | high << 8)) {
                return true;
            }
        }
        return false;
    }
    return header_fits(pixels, bytes[5], read_u16(bytes, 6));
}

// The tag, the header as far as it goes and the palette components present
// (below 64); bytes past the length the header gives are not looked at.
bool identifies_as_cbm(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty() || bytes[0] != cbm_tag || !header_prefix_fits(bytes)) {
        return false;
    }
    if (bytes.size() <= cbm_header_size) {
        return true;
    }
    const std::size_t palette_end =
        std::min(bytes.size(), cbm_header_size + std::size_t{bytes[5]} * palette_entry_size);
    return std::all_of(bytes.begin() + cbm_header_size, bytes.begin() + static_cast<std::ptrdiff_t>(palette_end),
                       [](std::uint8_t c) { return c <= max_component; });
}

}  // namespace

// ---- Decoding -----------------------------------------------------------------

namespace {

// Checks 1 to 5: the tag, and a size of exactly 8 + 3N + L bytes; a file of
// another size that the identification rule does not take is not a CBM file.
Reason check_layout(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty()) {
        return Reason::empty_file;
    }
    if (bytes[0] != cbm_tag) {
        return Reason::cbm_not_cbm;
    }
    if (bytes.size() < cbm_header_size) {
        return identifies_as_cbm(bytes) ? Reason::cbm_truncated_header : Reason::cbm_not_cbm;
    }
    const std::size_t expected = cbm_header_size + std::size_t{bytes[5]} * palette_entry_size + read_u16(bytes, 6);
    if (bytes.size() != expected && !identifies_as_cbm(bytes)) {
        return Reason::cbm_not_cbm;
    }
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
    for (std::size_t at = 0; at < cbm.data.size(); at += 2) {
        if (cbm.data[at] >= cbm.colour_count) {
            return Reason::cbm_bad_index;
        }
        if (cbm.data[at + 1] == 0) {
            return Reason::cbm_zero_run;
        }
        covered += cbm.data[at + 1];
    }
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
    CbmImage read;
    read.width = read_u16(bytes, 1);
    read.height = read_u16(bytes, 3);
    read.colour_count = bytes[5];
    read.data_length = read_u16(bytes, 6);
    const auto palette_begin = bytes.begin() + cbm_header_size;
    const auto data_begin = palette_begin + std::size_t{read.colour_count} * palette_entry_size;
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
