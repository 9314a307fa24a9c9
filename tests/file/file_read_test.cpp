// Reading files for the decoders: whole when small, else in doubling steps
// while the decoder lacks bytes, never past the extent.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bmp2cbm/file/file_read_internal.h"
#include "support/bytes.h"
#include "support/print_reason.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

namespace fs = std::filesystem;

Bytes counting(std::size_t count)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    return bytes;
}

// A decoder that says truncated until it is given enough bytes, then
// finished, and keeps what it was given.
struct RecordingDecoder {
    std::size_t enough = static_cast<std::size_t>(-1);  // bytes it needs; never enough unless set
    Reason finished = Reason::ok;                       // what it says once it has them
    std::vector<std::size_t> sizes;                     // of each prefix it was given
    Bytes last;                                         // the last prefix, when kept

    Reason decode(std::span<const std::uint8_t> bytes, bool keep)
    {
        sizes.push_back(bytes.size());
        if (keep) {
            last.assign(bytes.begin(), bytes.end());
        }
        return bytes.size() >= enough ? finished : Reason::bmp_truncated_pixels;
    }
};

Reason read_with(const fs::path& path, std::size_t max_extent, RecordingDecoder& decoder, bool keep = true)
{
    const auto decode = [&decoder, keep](std::span<const std::uint8_t> bytes) { return decoder.decode(bytes, keep); };
    return read_and_decode(path.string(), max_extent, decode);
}

// Each prefix given is at most twice the one before and never past the
// extent; the last is the extent itself.
void expect_doubling_steps_up_to(const std::vector<std::size_t>& sizes, std::size_t extent)
{
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.front(), std::min<std::size_t>(64 * 1024, extent));
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        EXPECT_GT(sizes[i], sizes[i - 1]);
        EXPECT_LE(sizes[i], 2 * sizes[i - 1]);
    }
    EXPECT_EQ(sizes.back(), extent);
}

class ReadAndDecode : public testing::Test {
protected:
    // A sparse file of 64 MiB that starts with head.
    fs::path huge_file(const Bytes& head)
    {
        const fs::path path = scratch.path / "huge";
        write_bytes(path, head);
        fs::resize_file(path, std::uintmax_t{64} << 20);
        return path;
    }

    ScratchDir scratch;
    RecordingDecoder decoder;
};

TEST_F(ReadAndDecode, ReadsASmallFileWholeAtOnce)
{
    const fs::path path = scratch.path / "small";
    write_bytes(path, counting(1000));
    // Even a decoder that wants more is asked once: the file has ended.
    for (const std::size_t enough : {std::size_t{1000}, std::size_t{5000}}) {
        decoder = RecordingDecoder{enough, Reason::ok, {}, {}};
        EXPECT_EQ(read_with(path, 1 << 20, decoder), enough <= 1000 ? Reason::ok : Reason::bmp_truncated_pixels);
        EXPECT_EQ(decoder.sizes, std::vector<std::size_t>{1000});
        EXPECT_EQ(decoder.last, counting(1000));
    }
}

TEST_F(ReadAndDecode, ReadsAnEmptyFileAsNoBytes)
{
    const fs::path path = scratch.path / "empty";
    write_bytes(path, {});
    decoder.enough = 0;
    decoder.finished = Reason::empty_file;
    EXPECT_EQ(read_with(path, 1 << 20, decoder), Reason::empty_file);
    EXPECT_EQ(decoder.sizes, std::vector<std::size_t>{0});
}

// A decoder that never has enough gets the file up to the extent, and no
// further, in steps that double; the extent need not be a step's size.
TEST_F(ReadAndDecode, ReadsAFilePastTheExtentOnlyUpToIt)
{
    const fs::path path = huge_file(counting(100));
    for (const std::size_t extent : {std::size_t{1} << 20, std::size_t{3'000'001}, std::size_t{1000}}) {
        SCOPED_TRACE(testing::Message() << "extent " << extent);
        decoder = RecordingDecoder{};
        EXPECT_EQ(read_with(path, extent, decoder), Reason::bmp_truncated_pixels);
        expect_doubling_steps_up_to(decoder.sizes, extent);
        ASSERT_EQ(decoder.last.size(), extent);
        EXPECT_TRUE(std::equal(decoder.last.begin(), decoder.last.begin() + 100, counting(100).begin()));
        EXPECT_TRUE(std::all_of(decoder.last.begin() + 100, decoder.last.end(), [](std::uint8_t b) { return b == 0; }));
    }
}

// A file whose size cannot be known before it is read is read the same way.
TEST_F(ReadAndDecode, ReadsAStreamOnlyUpToTheExtent)
{
    EXPECT_EQ(read_with("/dev/zero", 300'000, decoder, false), Reason::bmp_truncated_pixels);
    expect_doubling_steps_up_to(decoder.sizes, 300'000);
}

TEST_F(ReadAndDecode, AsksAgainOnlyWhileTheDecoderSaysTruncated)
{
    const fs::path path = huge_file(counting(100));
    // Enough once it has 100,000 bytes: the second step, 128 KiB, is the last.
    decoder.enough = 100'000;
    EXPECT_EQ(read_with(path, 1 << 20, decoder, false), Reason::ok);
    EXPECT_EQ(decoder.sizes, (std::vector<std::size_t>{64 * 1024, 128 * 1024}));
    // A failure of another category ends the reading at once.
    decoder = RecordingDecoder{0, Reason::bmp_bit_depth, {}, {}};
    EXPECT_EQ(read_with(path, 1 << 20, decoder, false), Reason::bmp_bit_depth);
    EXPECT_EQ(decoder.sizes, std::vector<std::size_t>{64 * 1024});
}

TEST_F(ReadAndDecode, AMissingFileCannotBeOpenedNorADirectoryRead)
{
    EXPECT_EQ(read_with(scratch.path / "missing", 1 << 20, decoder), Reason::open_failed);
    EXPECT_EQ(read_with(scratch.path, 1 << 20, decoder), Reason::read_failed);
    EXPECT_TRUE(decoder.sizes.empty());
}

TEST(ReadMore, AppendsWhatItReadsAndTellsWhereTheFileEnds)
{
    ScratchDir scratch;
    const fs::path path = scratch.path / "ten";
    write_bytes(path, counting(10));
    const InputFile file = open_input_file(path.string());
    ASSERT_TRUE(file);
    FileBytes bytes{0xEE, 0xEF};
    bool end_of_file = true;
    ASSERT_EQ(read_more(file.get(), bytes, 4, end_of_file), Reason::ok);
    EXPECT_FALSE(end_of_file);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), (Bytes{0xEE, 0xEF, 1, 8, 15, 22}));
    ASSERT_EQ(read_more(file.get(), bytes, 100, end_of_file), Reason::ok);
    EXPECT_TRUE(end_of_file);
    Bytes expected{0xEE, 0xEF};
    const Bytes ten = counting(10);
    expected.insert(expected.end(), ten.begin(), ten.end());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected);
}

TEST(ReadMore, ADirectoryCannotBeRead)
{
    ScratchDir scratch;
    const InputFile file = open_input_file(scratch.path.string());
    if (!file) {
        GTEST_SKIP() << "this system opens no directory as a file";
    }
    FileBytes bytes{1, 2};
    bool end_of_file = false;
    EXPECT_EQ(read_more(file.get(), bytes, 64, end_of_file), Reason::read_failed);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), (Bytes{1, 2}));
}

TEST(FirstRead, IsTheWholeFileAndOneByteWhenItIsBelowTheExtent)
{
    ScratchDir scratch;
    const fs::path path = scratch.path / "file";
    write_bytes(path, counting(5000));
    EXPECT_EQ(first_read_for(path.string(), 1 << 20), 5001u);
    EXPECT_EQ(first_read_for(path.string(), 5001), 5001u);
    // At or over the extent, or of no known size: 64 KiB, at most the extent.
    EXPECT_EQ(first_read_for(path.string(), 5000), 5000u);
    EXPECT_EQ(first_read_for(path.string(), 1000), 1000u);
    fs::resize_file(path, 1 << 20);
    EXPECT_EQ(first_read_for(path.string(), 1 << 20), 64u * 1024);
    EXPECT_EQ(first_read_for((scratch.path / "missing").string(), 1 << 20), 64u * 1024);
}

}  // namespace
