/*
 * Builds CBM files in memory: a small valid one, a table of damaged copies with the result each
 * should give, and one that fills the format to its limits. The helpers start from a fresh
 * valid_cbm() and overwrite bytes at fixed offsets. A change to the layout of that file must
 * therefore be carried into the offsets and the table.
 */
#include "support/bytes.h"
#include "support/cbm_cases.h"

using namespace bmp2cbm;

namespace {

// Offsets in valid_cbm().
constexpr std::size_t width_at = 1, height_at = 3, count_at = 5, length_at = 6;
// The palette follows the 8-byte header and takes 3 x 3 = 9 bytes, so the runs start at 17.
constexpr std::size_t palette_at = 8, runs_at = 17;

Bytes changed(std::size_t at, std::uint8_t value)
{
    Bytes bytes = valid_cbm();
    bytes[at] = value;
    return bytes;
}

Bytes cut(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// Sets L to 7 along with dropping the last byte: 8 + 9 + 7 = 24 matches the new size, so the file
// is not truncated before its odd length counts.
Bytes odd_length()
{
    Bytes bytes = cut(valid_cbm(), valid_cbm().size() - 1);
    bytes[length_at] = 7;
    return bytes;
}

Bytes with_size(std::uint8_t width, std::uint8_t height)
{
    Bytes bytes = valid_cbm();
    bytes[width_at] = width;
    bytes[height_at] = height;
    return bytes;
}

}  // namespace

Bytes valid_cbm()
{
    return {0x63, 5, 0, 3, 0, 3, 8, 0,   // tag, width 5, height 3, N = 3, L = 8
            63, 0, 0, 0, 63, 0, 10, 20, 30,
            0, 4, 1, 7, 2, 3, 0, 1};
}

std::vector<DamagedCbm> damaged_cbms()
{
    // The valid file has 25 bytes. N = 4 asks for 8 + 12 + 8 = 28, so the file is truncated; N = 2
    // asks for 22 and leaves three to spare. A high height byte of 0x50 gives 5 x 20,483 = 102,415
    // pixels.
    const Bytes valid = valid_cbm();
    Bytes spare = valid;
    spare.push_back(0);
    return {
        {"EmptyFile", {}, Reason::empty_file, 5},
        {"OnlyTheTag", {0x63}, Reason::cbm_truncated_header, 5},
        {"WrongTag", changed(0, 'C'), Reason::cbm_not_cbm, 4},
        {"WrongTagCheckedBeforeSize", cut(changed(0, 0), 3), Reason::cbm_not_cbm, 4},
        {"EndsInHeader", cut(valid, 7), Reason::cbm_truncated_header, 5},
        {"EndsInPalette", cut(valid, 12), Reason::cbm_truncated, 5},
        {"EndsInRuns", cut(valid, valid.size() - 1), Reason::cbm_truncated, 5},
        {"ColourCountTooHigh", changed(count_at, 4), Reason::cbm_truncated, 5},
        {"DataLengthTooHigh", changed(length_at, 10), Reason::cbm_truncated, 5},
        {"OneByteToSpare", spare, Reason::cbm_bytes_to_spare, 6},
        {"ColourCountTooLow", changed(count_at, 2), Reason::cbm_bytes_to_spare, 6},
        {"DataLengthTooLow", changed(length_at, 6), Reason::cbm_bytes_to_spare, 6},
        {"MoreThan65535Pixels", changed(height_at + 1, 0x50), Reason::cbm_too_large, 7},
        {"OddDataLength", odd_length(), Reason::cbm_odd_length, 8},
        {"ComponentAbove63", changed(palette_at + 8, 64), Reason::cbm_bad_component, 9},
        {"Component255", changed(palette_at, 255), Reason::cbm_bad_component, 9},
        {"IndexEqualToN", changed(runs_at + 4, 3), Reason::cbm_bad_index, 10},
        {"Index255", changed(runs_at, 255), Reason::cbm_bad_index, 10},
        {"RunLengthZero", changed(runs_at + 1, 0), Reason::cbm_zero_run, 11},
        {"RunsCoverTooMuch", changed(runs_at + 1, 5), Reason::cbm_run_total, 12},
        {"RunsCoverTooLittle", changed(runs_at + 1, 3), Reason::cbm_run_total, 12},
        {"WidthDoesNotMatchRuns", changed(width_at, 4), Reason::cbm_run_total, 12},
        {"RunsInAPaletteOnlyFile", with_size(0, 0), Reason::cbm_run_total, 12},
    };
}

Bytes largest_valid_cbm()
{
    Bytes bytes{0x63, 255, 0, 1, 1, 255, 0xFE, 0xFF};  // 255 x 257, N = 255, L = 65,534
    for (std::size_t i = 0; i < 3 * 255; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(i % 64));
    }
    // The first run covers 3 pixels and the other 32,766 cover 2 each, 65,535 in all. Neighbouring
    // runs differ in index.
    for (std::size_t run = 0; run < 32767; ++run) {
        bytes.push_back(static_cast<std::uint8_t>(run % 255));
        bytes.push_back(run == 0 ? 3 : 2);
    }
    return bytes;
}
