/*
 * Checks the CBM reader at two levels: decode_cbm on bytes in memory, and load_cbm on files in a
 * scratch directory. The valid and damaged bytes come from cbm_cases.h, and each damaged case
 * becomes a test of its own. A round trip through build_cbm and serialize_cbm ties the reader to
 * the encoder, so a change of format on one side alone fails here. The file tests add what memory
 * cannot show: size limits, endless input and paths that do not open.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "bmp2cbm/cbm/cbm_file.h"
#include "bmp_builder.h"
#include "cbm_cases.h"
#include "scratch_dir.h"

using namespace bmp2cbm;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

TEST(CbmReader, DecodesEveryFieldOfAValidFile)
{
    CbmImage cbm;
    ASSERT_EQ(decode_cbm(valid_cbm(), cbm), CBM_READ_OK);
    EXPECT_EQ(cbm.width, 5);
    EXPECT_EQ(cbm.height, 3);
    EXPECT_EQ(cbm.colour_count, 3);
    ASSERT_EQ(cbm.palette.size(), palette_block_size);
    EXPECT_EQ(Bytes(cbm.palette.begin(), cbm.palette.begin() + 9), (Bytes{63, 0, 0, 0, 63, 0, 10, 20, 30}));
    // The record holds a palette block of fixed size whatever N is; the part behind the 3 entries
    // must be zero.
    EXPECT_TRUE(std::all_of(cbm.palette.begin() + 9, cbm.palette.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(cbm.data, (Bytes{0, 4, 1, 7, 2, 3, 0, 1}));
    EXPECT_EQ(cbm.data_length, 8u);
}

class Damaged : public testing::TestWithParam<DamagedCbm> {};

TEST_P(Damaged, IsRefusedWithItsStatusAndLeavesTheRecordEmpty)
{
    CbmImage cbm;
    cbm.colour_count = 9;  // left from an earlier use: must be cleared
    EXPECT_EQ(decode_cbm(GetParam().bytes, cbm), GetParam().status);
    EXPECT_EQ(cbm.width + cbm.height + cbm.colour_count + cbm.data_length, 0u);
    EXPECT_TRUE(cbm.palette.empty() && cbm.data.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Damaged, testing::ValuesIn(damaged_cbms()),
                         [](const auto& info) { return info.param.name; });

// Sorting brings equal texts together, so adjacent_find sees any duplicate. The loop ends at
// CBM_READ_RUN_TOTAL: a status added behind it is not covered until the bound moves.
TEST(CbmReader, EveryStatusHasItsOwnText)
{
    std::vector<std::string> texts;
    for (int status = CBM_READ_OK; status <= CBM_READ_RUN_TOTAL; ++status) {
        texts.push_back(cbm_read_status_text(static_cast<CbmReadStatus>(status)));
    }
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(std::adjacent_find(texts.begin(), texts.end()), texts.end());
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "unknown CBM read status"), 0);
}

// What the encoder makes, the decoder gives back field for field.
CbmImage built(std::uint16_t width, std::uint16_t height, Bytes pixels)
{
    const IndexedImage image = indexed_image(width, height, std::move(pixels));
    CbmImage cbm;
    std::uint32_t length = 0;
    // EXPECT, because ASSERT returns without a value and does not compile in a function that
    // returns one.
    EXPECT_EQ(build_cbm(image, cbm, length), ENCODE_OK);
    return cbm;
}

TEST(CbmReader, IsTheInverseOfTheSerializer)
{
    Bytes noise(300);
    for (std::size_t i = 0; i < noise.size(); ++i) {
        // Neighbours always differ, so 300 pixels give 300 runs, 600 bytes, and the runs are not
        // stored. The modulus keeps the indices to 251 values, within the 255 colours a file can
        // hold.
        noise[i] = static_cast<std::uint8_t>(i * 37 % 251);
    }
    const std::vector<CbmImage> records{
        built(20, 20, Bytes(400, 9)),               // runs of 255 and 145
        built(3, 2, {4, 4, 8, 8, 8, 200}),          // runs crossing a row end
        built(300, 1, noise),                       // palette only
        built(0, 7, {}),                            // empty, keeping its height
    };
    for (const CbmImage& original : records) {
        CbmImage decoded;
        ASSERT_EQ(decode_cbm(serialize_cbm(original), decoded), CBM_READ_OK);
        EXPECT_EQ(decoded.width, original.width);
        EXPECT_EQ(decoded.height, original.height);
        EXPECT_EQ(decoded.colour_count, original.colour_count);
        EXPECT_EQ(decoded.palette, original.palette);
        EXPECT_EQ(decoded.data, original.data);
        EXPECT_EQ(decoded.data_length, original.data_length);
    }
}

class LoadCbm : public testing::Test {
protected:
    CbmReadStatus load(const Bytes& bytes)
    {
        write_bytes(file, bytes);
        return load_cbm(file.string(), cbm);
    }

    // Members are initialised in order of declaration: scratch must stay above file, which is
    // built from its path.
    ScratchDir scratch;
    fs::path file = scratch.path / "in.cbm";
    CbmImage cbm;
};

TEST_F(LoadCbm, ReadsTheLargestValidFileAndCallsOneByteMoreCorrupt)
{
    Bytes largest = largest_valid_cbm();
    // 8 header bytes + 3 * 255 palette bytes + 65,534 bytes of runs = 66,307.
    ASSERT_EQ(largest.size(), 66307u);
    ASSERT_EQ(load(largest), CBM_READ_OK);
    EXPECT_EQ(cbm.data_length, 65534u);
    EXPECT_EQ(cbm.colour_count, 255);

    largest.push_back(0);
    EXPECT_EQ(load(largest), CBM_READ_BYTES_TO_SPARE);
}

TEST_F(LoadCbm, StopsReadingAHugeFileBehindTheLargestValidSize)
{
    // A sparse file of 4 GiB behind a valid header: reading it whole would
    // take gigabytes of memory.
    write_bytes(file, valid_cbm());
    fs::resize_file(file, std::uintmax_t{1} << 32);
    EXPECT_EQ(load_cbm(file.string(), cbm), CBM_READ_BYTES_TO_SPARE);
    // An endless stream of zeros ends at once too.
    EXPECT_EQ(load_cbm("/dev/zero", cbm), CBM_READ_BAD_TAG);
}

TEST_F(LoadCbm, AMissingFileOrADirectoryCannotBeOpened)
{
    EXPECT_EQ(load_cbm((scratch.path / "missing.cbm").string(), cbm), CBM_READ_OPEN_FAILED);
    EXPECT_EQ(load_cbm(scratch.path.string(), cbm), CBM_READ_OPEN_FAILED);
    // After two failures the same record must still take a good file.
    EXPECT_EQ(load(valid_cbm()), CBM_READ_OK);
}

}  // namespace
