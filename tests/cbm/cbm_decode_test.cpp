/*
 * Checks that the bytes of a CBM file become the right record, and that damaged, cut-short or
 * oversized ones are refused with the right reason. Valid records mostly come from the encoder:
 * built makes one from pixels, serialized turns it into file bytes, and decoding must bring back
 * the same fields. Damaged bytes go through decode_cbm and, separately, through the rules of
 * check_cbm_bytes. The CbmFile tests use real files in a scratch directory, where opening, reading
 * and saving can fail too.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "bmp2cbm/cbm/cbm_decode.h"
#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/bmp2cbm.hpp"
#include "bmp2cbm/cbm/cbm_view.h"
#include "support/bmp_builder.h"
#include "support/bytes.h"
#include "support/cbm_cases.h"
#include "support/cbm_validity.h"
#include "support/prefixes.h"
#include "support/print_reason.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

namespace fs = std::filesystem;

bool is_empty(const CbmImage& cbm)
{
    return cbm.width + cbm.height + cbm.colour_count + cbm.data_length == 0 && all_zero(cbm.palette) &&
           cbm.data.empty();
}

TEST(CbmReader, DecodesEveryFieldOfAValidFile)
{
    CbmImage cbm;
    ASSERT_EQ(decode_cbm(valid_cbm(), cbm), Reason::ok);
    EXPECT_EQ(cbm.width, 5);
    EXPECT_EQ(cbm.height, 3);
    EXPECT_EQ(cbm.colour_count, 3);
    EXPECT_EQ(Bytes(cbm.palette.begin(), cbm.palette.begin() + 9), (Bytes{63, 0, 0, 0, 63, 0, 10, 20, 30}));
    EXPECT_TRUE(std::all_of(cbm.palette.begin() + 9, cbm.palette.end(), [](std::uint8_t b) { return b == 0; }));
    // Pairs of palette index and run length: 4 + 7 + 3 + 1 = 15 pixels, which is 5 x 3. The run of
    // 7 crosses a row end.
    EXPECT_EQ(cbm.data, (Bytes{0, 4, 1, 7, 2, 3, 0, 1}));
    EXPECT_EQ(cbm.data_length, 8u);
}

class Damaged : public testing::TestWithParam<DamagedCbm> {};

TEST_P(Damaged, IsRefusedWithItsReasonAndLeavesTheRecordEmpty)
{
    CbmImage cbm;
    cbm.colour_count = 9;  // left from an earlier use: must be cleared
    EXPECT_EQ(decode_cbm(GetParam().bytes, cbm), GetParam().reason);
    EXPECT_TRUE(is_empty(cbm));
}

// The rules the fuzzer holds the decoder to (support/cbm_validity.h) find
// a fault in each damaged file too.
TEST_P(Damaged, BreaksARuleOfTheFormat)
{
    // Any broken rule will do here; the exact reason is compared only for decode_cbm.
    EXPECT_NE(check_cbm_bytes(GetParam().bytes), CBM_VALID);
}

INSTANTIATE_TEST_SUITE_P(Cases, Damaged, testing::ValuesIn(damaged_cbms()),
                         [](const auto& info) { return info.param.name; });

// Without this, a check that found fault with everything would still pass BreaksARuleOfTheFormat.
TEST(CbmReader, TheRulesOfTheFormatTakeTheValidFiles)
{
    EXPECT_EQ(check_cbm_bytes(valid_cbm()), CBM_VALID);
    EXPECT_EQ(check_cbm_bytes(largest_valid_cbm()), CBM_VALID);
}

// What the encoder makes, the decoder gives back field for field.
CbmImage built(std::uint16_t width, std::uint16_t height, Bytes pixels)
{
    const IndexedImage image = indexed_image(width, height, std::move(pixels));
    CbmImage cbm;
    std::uint32_t length = 0;
    // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void.
    EXPECT_EQ(encode_cbm(image, cbm, length), Reason::ok);
    return cbm;
}

Bytes serialized(const CbmImage& cbm)
{
    Bytes bytes;
    EXPECT_EQ(encode_cbm_file(cbm, bytes), Reason::ok);
    return bytes;
}

// Neighbours always differ, as 37 is no multiple of 251, so each run is one pixel long. 300 pixels
// would need 600 bytes of runs, so only the palette is stored. It has 251 entries, below the 256
// at which the encoder merges or refuses.
Bytes noise(std::size_t count)
{
    Bytes pixels(count);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i * 37 % 251);
    }
    return pixels;
}

std::vector<CbmImage> encoded_records()
{
    // The second record is a tie: its three runs take 6 bytes for 6 pixels and are still stored.
    return {
        built(20, 20, Bytes(400, 9)),               // runs of 255 and 145
        built(3, 2, {4, 4, 8, 8, 8, 200}),          // runs crossing a row end
        built(300, 1, noise(300)),                  // palette only
        built(0, 7, {}),                            // empty, keeping its height
    };
}

TEST(CbmReader, IsTheInverseOfTheSerializer)
{
    for (const CbmImage& original : encoded_records()) {
        CbmImage decoded;
        ASSERT_EQ(decode_cbm(serialized(original), decoded), Reason::ok);
        EXPECT_EQ(decoded.width, original.width);
        EXPECT_EQ(decoded.height, original.height);
        EXPECT_EQ(decoded.colour_count, original.colour_count);
        EXPECT_EQ(decoded.palette, original.palette);
        EXPECT_EQ(decoded.data, original.data);
        EXPECT_EQ(decoded.data_length, original.data_length);
    }
}

// A CBM file decoded and made into the picture it shows, as a prefix test
// decodes it.
Reason decode_and_show(std::span<const std::uint8_t> bytes, ViewImage& image)
{
    // When decoding fails, view_cbm is not reached, so a picture left from an earlier call would
    // otherwise remain in image.
    image = ViewImage{};
    CbmImage cbm;
    if (const Reason decoded = decode_cbm(bytes, cbm); decoded != Reason::ok) {
        return decoded;
    }
    return view_cbm(cbm, image);
}

std::optional<std::size_t> shown_prefixes(const char* name, std::span<const std::uint8_t> file,
                                          std::vector<std::size_t> sizes = {})
{
    return expect_prefixes_truncated_then_whole<decltype(&decode_and_show), ViewImage>(name, file, decode_and_show,
                                                                                       std::move(sizes));
}

TEST(CbmReader, EveryPrefixOfAValidFileIsTruncated)
{
    for (const CbmImage& record : encoded_records()) {
        const Bytes file = serialized(record);
        EXPECT_EQ(shown_prefixes("encoded file", file), std::nullopt);
    }
    EXPECT_EQ(shown_prefixes("valid_cbm", valid_cbm()), std::nullopt);
    // The sizes lie around the edges of the parts: the header ends at 8 bytes and the palette of
    // 255 entries at 8 + 765 = 773.
    const Bytes largest = largest_valid_cbm();
    EXPECT_EQ(shown_prefixes("largest_valid_cbm", largest,
                             {0, 1, 7, 8, 9, 772, 773, 774, 40000, largest.size() - 1}),
              std::nullopt);
}

class CbmFile : public testing::Test {
protected:
    // Writes over the same file and loads into the same record each time, so a second load in a
    // test also shows whether the first one's contents were cleared.
    Reason load(const Bytes& bytes)
    {
        write_bytes(file, bytes);
        return load_cbm(file.string(), cbm);
    }

    // Must stay declared before file, whose initial value reads scratch.path: members are
    // initialised in the order of declaration.
    ScratchDir scratch;
    fs::path file = scratch.path / "in.cbm";
    CbmImage cbm;
};

TEST_F(CbmFile, ReadsTheLargestValidFileAndCallsOneByteMoreCorrupt)
{
    Bytes largest = largest_valid_cbm();
    // 8 bytes of header, 3 * 255 = 765 of palette and 65534 of runs.
    ASSERT_EQ(largest.size(), 66307u);
    ASSERT_EQ(load(largest), Reason::ok);
    EXPECT_EQ(cbm.data_length, 65534u);
    EXPECT_EQ(cbm.colour_count, 255);

    largest.push_back(0);
    EXPECT_EQ(load(largest), Reason::cbm_bytes_to_spare);
    EXPECT_TRUE(is_empty(cbm));
}

TEST_F(CbmFile, StopsReadingAHugeFileBehindTheLargestValidSize)
{
    // A sparse file of 4 GiB behind a valid header: reading it whole would
    // take gigabytes of memory.
    write_bytes(file, valid_cbm());
    // The file grows by zeros, so header, palette and runs stay valid and the extra bytes are the
    // only fault. The 1 is widened first because a shift by 32 does not fit a 32-bit int.
    fs::resize_file(file, std::uintmax_t{1} << 32);
    EXPECT_EQ(load_cbm(file.string(), cbm), Reason::cbm_bytes_to_spare);
    // An endless stream of zeros ends at once too.
    EXPECT_EQ(load_cbm("/dev/zero", cbm), Reason::cbm_not_cbm);
}

TEST_F(CbmFile, AMissingFileCannotBeOpenedNorADirectoryRead)
{
    EXPECT_EQ(load_cbm((scratch.path / "missing.cbm").string(), cbm), Reason::open_failed);
    // On Linux a directory can be opened for reading and only the read fails, hence a different
    // reason from the missing file.
    EXPECT_EQ(load_cbm(scratch.path.string(), cbm), Reason::read_failed);
    EXPECT_TRUE(is_empty(cbm));
    // The same record can be loaded again after failures.
    EXPECT_EQ(load(valid_cbm()), Reason::ok);
}

TEST_F(CbmFile, SavesTheSerializedFileAndLoadsItBack)
{
    for (const CbmImage& record : encoded_records()) {
        // Each record is saved over the one before. The last takes 8 bytes where the palette-only
        // one took 8 + 753 = 761, so a save that did not cut the old file off would fail the
        // comparison.
        const fs::path saved = scratch.path / "out.cbm";
        ASSERT_EQ(save_cbm(saved.string(), record), Reason::ok);
        EXPECT_EQ(read_bytes(saved), serialized(record));
        CbmImage loaded;
        ASSERT_EQ(load_cbm(saved.string(), loaded), Reason::ok);
        EXPECT_EQ(loaded.data, record.data);
        EXPECT_EQ(loaded.palette, record.palette);
    }
    // The parent directory does not exist, and saving is expected to fail and not to create it.
    EXPECT_EQ(save_cbm((scratch.path / "missing" / "out.cbm").string(), encoded_records().front()),
              Reason::save_create_failed);
}

}  // namespace
