// Reading a file whole, once, within an extent: a file up to the extent is
// read whole, a longer one (or an endless stream) up to one byte past it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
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

struct SizeCase {
    const char* name;
    std::size_t size;    // of the file
    std::size_t extent;  // asked for
    std::size_t read;    // bytes expected
};

// Around the extent and around the first block of a stream (64 KiB), and a
// file far larger than both.
const SizeCase size_cases[] = {
    {"Empty", 0, 1000, 0},
    {"Small", 1000, 1 << 20, 1000},
    {"OneBelowTheExtent", 999, 1000, 999},
    {"AtTheExtent", 1000, 1000, 1000},
    {"OnePastTheExtent", 1001, 1000, 1001},
    {"FarPastTheExtent", 5000, 1000, 1001},
    {"PastTheFirstBlock", 200'000, 1 << 20, 200'000},
    {"ThreeMegabytesPastAnOddExtent", 3 << 20, 3'000'001, 3'000'002},
    {"ZeroExtent", 10, 0, 1},
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class ReadFile : public testing::TestWithParam<SizeCase> {};

TEST_P(ReadFile, ReadsTheWholeFileOrOneBytePastTheExtent)
{
    const SizeCase& c = GetParam();
    ScratchDir scratch;
    const fs::path path = scratch.path / "file";
    write_bytes(path, counting(c.size));
    std::vector<std::uint8_t> bytes{0xEE};
    ASSERT_EQ(read_file(path.string(), c.extent, bytes), Reason::ok);
    const Bytes whole = counting(c.size);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), Bytes(whole.begin(), whole.begin() + c.read));
}

// The same through a pipe, whose size is not known before it ends.
TEST_P(ReadFile, ReadsAPipeTheSameWay)
{
    const SizeCase& c = GetParam();
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const Bytes whole = counting(c.size);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        close(ends[0]);
        std::size_t done = 0;
        while (done < whole.size()) {
            const ssize_t wrote = write(ends[1], whole.data() + done, whole.size() - done);
            if (wrote <= 0) {
                _exit(0);  // the reader has stopped reading
            }
            done += static_cast<std::size_t>(wrote);
        }
        _exit(0);
    }
    close(ends[1]);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(read_descriptor(ends[0], c.extent, bytes), Reason::ok);
    close(ends[0]);
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), Bytes(whole.begin(), whole.begin() + c.read));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReadFile, testing::ValuesIn(size_cases),
                         [](const testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

// An endless stream and a sparse file of 64 MiB are read only to one byte
// past the extent.
TEST(ReadFileLimits, StopOneBytePastTheExtent)
{
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(read_file("/dev/zero", 300'000, bytes), Reason::ok);
    EXPECT_EQ(bytes.size(), 300'001u);
    ScratchDir scratch;
    const fs::path huge = scratch.path / "huge";
    write_bytes(huge, counting(100));
    fs::resize_file(huge, std::uintmax_t{64} << 20);
    ASSERT_EQ(read_file(huge.string(), 1 << 20, bytes), Reason::ok);
    EXPECT_EQ(bytes.size(), (1u << 20) + 1);
}

TEST(ReadFileLimits, AMissingFileCannotBeOpenedNorADirectoryRead)
{
    ScratchDir scratch;
    std::vector<std::uint8_t> bytes{1, 2};
    EXPECT_EQ(read_file((scratch.path / "missing").string(), 1 << 20, bytes), Reason::open_failed);
    EXPECT_TRUE(bytes.empty());
    bytes = {1, 2};
    EXPECT_EQ(read_file(scratch.path.string(), 1 << 20, bytes), Reason::read_failed);
    EXPECT_TRUE(bytes.empty());
}

// The descriptor a read opens is closed-on-exec, and closed when the read
// is over: the next descriptor the process opens takes the same number.
TEST(ReadFileLimits, LeavesNoDescriptorOpen)
{
    ScratchDir scratch;
    write_bytes(scratch.path / "file", counting(10));
    const int before = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(before, 0);
    close(before);
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(read_file((scratch.path / "file").string(), 100, bytes), Reason::ok);
    const int after = open("/dev/null", O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(after, before);
    close(after);
}

}  // namespace
