/*
 * Checks a CBM file from the outside in: header, total size, pixel count, palette, then runs. It
 * stops at the first broken rule, so a file with several defects reports the earliest in that
 * order. The order also matters for memory: each step relies on the sizes the steps before it have
 * confirmed.
 */
#include "support/cbm_validity.h"

#include <cstddef>

#include "bmp2cbm/cbm/cbm_format.h"

using namespace bmp2cbm;

namespace {

std::size_t read_u16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::size_t{bytes[at]} | std::size_t{bytes[at + 1]} << 8;
}

CbmFault check_palette(std::span<const std::uint8_t> palette)
{
    for (const std::uint8_t component : palette) {
        if (component > max_component) {
            return CBM_COMPONENT_ABOVE_63;
        }
    }
    return CBM_VALID;
}

// Walks the index and length pairs and sums the lengths. Runs may take as many bytes as there are
// pixels, but not more: two runs over four pixels pass, two runs over three do not.
CbmFault check_runs(std::span<const std::uint8_t> runs, std::size_t colour_count, std::size_t pixel_count)
{
    // An even size also keeps runs[at + 1] inside the span in the loop below.
    if (runs.size() % 2 != 0) {
        return CBM_ODD_DATA_LENGTH;
    }
    std::size_t covered = 0;
    for (std::size_t at = 0; at < runs.size(); at += 2) {
        // With a colour count of 0 every index fails here, so such a file can hold no runs.
        if (runs[at] >= colour_count) {
            return CBM_INDEX_NOT_BELOW_COLOUR_COUNT;
        }
        if (runs[at + 1] == 0) {
            return CBM_ZERO_RUN_LENGTH;
        }
        covered += runs[at + 1];
    }
    // Without runs the picture is empty or only its palette is stored, and
    // the header then gives no pixels either.
    if (covered != pixel_count) {
        return CBM_RUNS_DO_NOT_ADD_UP;
    }
    // Well formed, but the encoder stores only the palette in this case.
    return runs.size() > pixel_count ? CBM_RUNS_LONGER_THAN_PIXELS : CBM_VALID;
}

}  // namespace

const char* cbm_fault_text(CbmFault fault)
{
    switch (fault) {
    case CBM_VALID: return "valid";
    case CBM_SHORTER_THAN_HEADER: return "shorter than the 8-byte header";
    case CBM_WRONG_TAG: return "the first byte is not the tag 0x63";
    case CBM_SIZE_NOT_HEADER_PALETTE_DATA: return "the size is not 8 + 3N + L";
    case CBM_COMPONENT_ABOVE_63: return "a palette component is above 63";
    case CBM_ODD_DATA_LENGTH: return "the data length is odd";
    case CBM_INDEX_NOT_BELOW_COLOUR_COUNT: return "a run's index is not below the colour count";
    case CBM_ZERO_RUN_LENGTH: return "a run has length 0";
    case CBM_RUNS_DO_NOT_ADD_UP: return "the run lengths do not add up to width x height";
    case CBM_RUNS_LONGER_THAN_PIXELS: return "runs are stored although they take more bytes than the pixels";
    case CBM_TOO_MANY_PIXELS: return "width x height is above 65,535";
    }
    // Reached only by a value that is none of the enumerators.
    return "unknown CBM fault";
}

CbmFault check_cbm_bytes(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < cbm_header_size) {
        return CBM_SHORTER_THAN_HEADER;
    }
    if (bytes[0] != cbm_tag) {
        return CBM_WRONG_TAG;
    }
    // The largest product, 65,535 x 65,535, still fits in 32 bits, so it cannot wrap before it is
    // compared with the limit.
    const std::size_t pixel_count = read_u16(bytes, 1) * read_u16(bytes, 3);
    const std::size_t colour_count = bytes[5];
    const std::size_t data_length = read_u16(bytes, 6);
    const std::size_t palette_bytes = colour_count * palette_entry_size;
    // Once this equality holds, both subspans below lie within the file, and what follows the
    // palette is exactly the data_length bytes of runs.
    if (bytes.size() != cbm_header_size + palette_bytes + data_length) {
        return CBM_SIZE_NOT_HEADER_PALETTE_DATA;
    }
    if (pixel_count > max_pixel_count) {
        return CBM_TOO_MANY_PIXELS;
    }
    if (const CbmFault fault = check_palette(bytes.subspan(cbm_header_size, palette_bytes)); fault != CBM_VALID) {
        return fault;
    }
    return check_runs(bytes.subspan(cbm_header_size + palette_bytes), colour_count, pixel_count);
}
