// How the decoder, and so cbm2bmp, tells a file that is not a CBM file
// (status 4) from a CBM file cut short (5) or followed by more bytes (6):
// a file whose size does not match its header is a CBM file only when its
// header and palette, as far as it holds them, can be a valid file's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmp2cbm/cbm/cbm_decode.h"
#include "support/bytes.h"
#include "support/cbm_cases.h"
#include "support/print_reason.h"
#include "support/process.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

namespace fs = std::filesystem;

Bytes text(const std::string& characters) { return Bytes(characters.begin(), characters.end()); }

// A header of these numbers (tag, width, height, N, L), cut to size bytes.
Bytes header(unsigned width, unsigned height, unsigned count, unsigned length, std::size_t size = 8)
{
    Bytes bytes{0x63,
                static_cast<std::uint8_t>(width),
                static_cast<std::uint8_t>(width >> 8),
                static_cast<std::uint8_t>(height),
                static_cast<std::uint8_t>(height >> 8),
                static_cast<std::uint8_t>(count),
                static_cast<std::uint8_t>(length),
                static_cast<std::uint8_t>(length >> 8)};
    bytes.resize(size);
    return bytes;
}

Bytes with(Bytes bytes, const Bytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}

struct Case {
    std::string name;
    Bytes bytes;
    Reason reason;
    int status;  // cbm2bmp's
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// valid_cbm() is 5 x 3, N = 3, L = 8: 25 bytes.
std::vector<Case> cases()
{
    const Bytes valid = valid_cbm();
    const Bytes head = Bytes(valid.begin(), valid.begin() + 8);
    const Bytes palette = Bytes(valid.begin() + 8, valid.begin() + 17);
    return {
        // Text that starts with c: its width x height is far over 65,535
        // as soon as the height's low byte is there.
        {"TextOfOneLetter", text("c"), Reason::cbm_truncated_header, 5},
        {"TextOfTwoLetters", text("cd"), Reason::cbm_truncated_header, 5},
        {"TextCutBeforeTheHeight", text("cd\n"), Reason::cbm_truncated_header, 5},
        {"TextWithTheHeightsLowByte", text("cat\n"), Reason::cbm_not_cbm, 4},
        {"TextOfALine", text("cat /etc/motd\n"), Reason::cbm_not_cbm, 4},
        {"TextLongerThanItsHeaderSays", with(text("c"), Bytes(70000, 'x')), Reason::cbm_not_cbm, 4},
        // The low byte of the height alone is its smallest value.
        {"WidthTimesHeightsLowByte65535", header(257, 255, 0, 0, 4), Reason::cbm_truncated_header, 5},
        {"WidthTimesHeightsLowByte65790", header(258, 255, 0, 0, 4), Reason::cbm_not_cbm, 4},
        {"WideWithHeightsLowByte0", header(65535, 256, 0, 0, 4), Reason::cbm_truncated_header, 5},
        {"Pixels65535", header(257, 255, 0, 0, 5), Reason::cbm_truncated_header, 5},
        {"Pixels65536", header(256, 256, 0, 0, 5), Reason::cbm_not_cbm, 4},
        // Pixels need an entry; no pixels take any N.
        {"PixelsWithoutEntries", header(5, 3, 0, 0, 6), Reason::cbm_not_cbm, 4},
        {"NoPixelsWithoutEntries", header(5, 0, 0, 0, 6), Reason::cbm_truncated_header, 5},
        {"NoPixelsWithEntries", header(0, 7, 9, 0, 6), Reason::cbm_truncated_header, 5},
        // The low byte of L: some high byte must give an L that fits.
        {"NoPixelsWithRuns", header(0, 0, 3, 2, 7), Reason::cbm_not_cbm, 4},
        {"OddLowByteOfL", header(5, 3, 3, 7, 7), Reason::cbm_not_cbm, 4},
        {"LowByteOfLMoreThanTwoBytesAPixel", header(5, 3, 3, 32, 7), Reason::cbm_not_cbm, 4},
        {"LowByteOfLWithAHighByteThatFits", header(600, 1, 3, 0, 7), Reason::cbm_truncated_header, 5},
        // A whole header: an even L of one run for every 255 pixels to one
        // for every pixel; none for no pixels.
        {"PixelsWithoutRuns", with(header(5, 3, 3, 0), {63, 0}), Reason::cbm_not_cbm, 4},
        {"PixelsWithoutRunsAtTheirSize", with(header(5, 3, 3, 0), palette), Reason::cbm_run_total, 12},
        {"RunsInAFileWithoutPixels", header(0, 0, 0, 2), Reason::cbm_not_cbm, 4},
        {"TooFewRunsForThePixels", header(600, 1, 1, 4, 10), Reason::cbm_not_cbm, 4},
        {"FewestRunsForThePixels", header(600, 1, 1, 6, 10), Reason::cbm_truncated, 5},
        {"OneRunAPixelCut", with(header(2, 2, 2, 8), {0, 0, 0, 63, 63, 63, 0, 1, 1}), Reason::cbm_truncated, 5},
        {"MoreThanOneRunAPixel", with(header(5, 3, 3, 32), palette), Reason::cbm_not_cbm, 4},
        {"OddL", with(header(5, 3, 3, 9), palette), Reason::cbm_not_cbm, 4},
        // Palette components present: below 64; the runs are not looked at.
        {"Component63", with(head, {63, 63}), Reason::cbm_truncated, 5},
        {"Component64", with(head, {63, 64}), Reason::cbm_not_cbm, 4},
        {"Component64WithBytesToSpare", with(with(with(head, {63, 64}), Bytes(valid.begin() + 10, valid.end())), {0}),
         Reason::cbm_not_cbm, 4},
        {"DamagedRunsCutShort", with(with(head, palette), {7, 0, 2}), Reason::cbm_truncated, 5},
        {"DamagedRunsWithBytesToSpare", with(with(with(head, palette), {7, 0, 2, 0, 9, 9, 9, 9}), {1}),
         Reason::cbm_bytes_to_spare, 6},
        // A size that matches the header: the checks of every field, in order.
        {"ExactSizeTooLarge", with(header(256, 256, 1, 2), {0, 0, 0, 0, 255}), Reason::cbm_too_large, 7},
        {"ExactSizeOddLength", with(header(5, 3, 3, 7), with(palette, Bytes(7, 1))), Reason::cbm_odd_length, 8},
    };
}

class Identification : public testing::TestWithParam<Case> {};

TEST_P(Identification, DecoderAndCbm2BmpTellTheFile)
{
    const Case& c = GetParam();
    CbmImage cbm;
    EXPECT_EQ(decode_cbm(c.bytes, cbm), c.reason);
    ScratchDir scratch;
    ProcessOptions piped;
    piped.standard_input = c.bytes;
    expect_silent_exit(run_in(scratch.path, CBM2BMP_PATH, {"-", "out.bmp"}, piped), c.status, c.name);
}

INSTANTIATE_TEST_SUITE_P(Cases, Identification, testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// Every valid file cut anywhere is truncated, whatever its runs hold where
// it ends, and followed by more bytes it has bytes to spare: a CBM file
// keeps its status however it was damaged past the header and palette.
TEST(Identification, EveryCutAndEveryTailOfValidFilesKeepsItsStatus)
{
    const std::vector<Bytes> valid_files = {
        valid_cbm(),
        header(0, 0, 0, 0),
        with(header(0, 0, 2, 0), {63, 63, 63, 0, 0, 0}),
        with(header(600, 1, 1, 6), {1, 2, 3, 0, 255, 0, 255, 0, 90}),
        largest_valid_cbm(),
    };
    for (const Bytes& valid : valid_files) {
        CbmImage cbm;
        ASSERT_EQ(decode_cbm(valid, cbm), Reason::ok);
        const std::size_t runs_at = 8 + 3 * std::size_t{valid[5]};
        for (std::size_t size = 1; size < valid.size(); ++size) {
            Bytes cut(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(size));
            const Reason expected = size < 8 ? Reason::cbm_truncated_header : Reason::cbm_truncated;
            ASSERT_EQ(decode_cbm(cut, cbm), expected) << size << " bytes of " << valid.size();
            if (size > runs_at) {
                std::fill(cut.begin() + static_cast<std::ptrdiff_t>(runs_at), cut.end(), 0);
                ASSERT_EQ(decode_cbm(cut, cbm), expected) << size << " bytes, runs zeroed";
            }
        }
        for (const Bytes& tail : {Bytes{0}, Bytes{0x63}, text("cat /etc/motd\n"), Bytes(70000, 0xFF)}) {
            EXPECT_EQ(decode_cbm(with(valid, tail), cbm), Reason::cbm_bytes_to_spare) << valid.size();
        }
    }
}

}  // namespace
