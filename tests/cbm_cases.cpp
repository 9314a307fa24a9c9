/*
 * Builds CBM files in memory for the reader tests: a small valid one, damaged ones with the status
 * each must give, and the largest valid one. Damage is largely an edit of valid_cbm(), so its
 * layout and the offsets below must change together. Where one edit breaks several rules, the
 * expected status fixes which check comes first.
 */
#include "cbm_cases.h"

using namespace bmp2cbm;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Offsets in valid_cbm().
constexpr std::size_t width_at = 1, height_at = 3, count_at = 5, length_at = 6;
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

// Drops the last byte and lowers L to 7 with it, so the size still adds up, 8 + 9 + 7 = 24, and
// the odd length is what gets refused.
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

// A changed N or L moves the size the file should have: N = 4 needs 8 + 12 + 8 = 28 bytes but
// finds 25, N = 2 needs 22 and leaves 3 over. RunLengthZero also leaves 4 pixels uncovered, yet
// must be reported as a zero run.
std::vector<DamagedCbm> damaged_cbms()
{
    const Bytes valid = valid_cbm();
    Bytes spare = valid;
    spare.push_back(0);
    return {
        {"EmptyFile", {}, CBM_READ_TRUNCATED, 5},
        {"OnlyTheTag", {0x63}, CBM_READ_TRUNCATED, 5},
        {"WrongTag", changed(0, 'C'), CBM_READ_BAD_TAG, 4},
        {"WrongTagCheckedBeforeSize", cut(changed(0, 0), 3), CBM_READ_BAD_TAG, 4},
        {"EndsInHeader", cut(valid, 7), CBM_READ_TRUNCATED, 5},
        {"EndsInPalette", cut(valid, 12), CBM_READ_TRUNCATED, 5},
        {"EndsInRuns", cut(valid, valid.size() - 1), CBM_READ_TRUNCATED, 5},
        {"ColourCountTooHigh", changed(count_at, 4), CBM_READ_TRUNCATED, 5},
        {"DataLengthTooHigh", changed(length_at, 10), CBM_READ_TRUNCATED, 5},
        {"OneByteToSpare", spare, CBM_READ_BYTES_TO_SPARE, 6},
        {"ColourCountTooLow", changed(count_at, 2), CBM_READ_BYTES_TO_SPARE, 6},
        {"DataLengthTooLow", changed(length_at, 6), CBM_READ_BYTES_TO_SPARE, 6},
        {"MoreThan65535Pixels", changed(height_at + 1, 0x50), CBM_READ_TOO_LARGE, 7},
        {"OddDataLength", odd_length(), CBM_READ_ODD_LENGTH, 8},
        {"ComponentAbove63", changed(palette_at + 8, 64), CBM_READ_BAD_COMPONENT, 9},
        {"Component255", changed(palette_at, 255), CBM_READ_BAD_COMPONENT, 9},
        {"IndexEqualToN", changed(runs_at + 4, 3), CBM_READ_BAD_INDEX, 10},
        {"Index255", changed(runs_at, 255), CBM_READ_BAD_INDEX, 10},
        {"RunLengthZero", changed(runs_at + 1, 0), CBM_READ_ZERO_RUN, 11},
        {"RunsCoverTooMuch", changed(runs_at + 1, 5), CBM_READ_RUN_TOTAL, 12},
        {"RunsCoverTooLittle", changed(runs_at + 1, 3), CBM_READ_RUN_TOTAL, 12},
        {"WidthDoesNotMatchRuns", changed(width_at, 4), CBM_READ_RUN_TOTAL, 12},
        {"RunsInAPaletteOnlyFile", with_size(0, 0), CBM_READ_RUN_TOTAL, 12},
    };
}

Bytes largest_valid_cbm()
{
    Bytes bytes{0x63, 255, 0, 1, 1, 255, 0xFE, 0xFF};  // 255 x 257, N = 255, L = 65,534
    for (std::size_t i = 0; i < 3 * 255; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(i % 64));
    }
    // Two bytes a run make 65,534 the largest L that fits 16 bits. One run of 3 and 32,766 runs of
    // 2 cover exactly 65,535 pixels.
    for (std::size_t run = 0; run < 32767; ++run) {
        bytes.push_back(static_cast<std::uint8_t>(run % 255));
        bytes.push_back(run == 0 ? 3 : 2);
    }
    return bytes;
}
