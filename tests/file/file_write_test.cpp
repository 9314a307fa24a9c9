// Writing a file as a whole or not at all.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "bmp2cbm/file/file_write_internal.h"
#include "support/bytes.h"
#include "support/print_reason.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

namespace fs = std::filesystem;

Bytes counting(std::size_t count, std::uint8_t first)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>(first + i);
    }
    return bytes;
}

Reason write_blocks(const fs::path& path, const std::vector<Bytes>& blocks)
{
    std::vector<std::span<const std::uint8_t>> spans(blocks.begin(), blocks.end());
    return write_file_replacing(path.string(), spans);
}

Bytes joined(const std::vector<Bytes>& blocks)
{
    Bytes all;
    for (const Bytes& block : blocks) {
        all.insert(all.end(), block.begin(), block.end());
    }
    return all;
}

struct BlocksCase {
    const char* name;
    std::vector<Bytes> blocks;
};

void PrintTo(const BlocksCase& c, std::ostream* out) { *out << c.name; }

class Blocks : public testing::TestWithParam<BlocksCase> {};

// The blocks come out one after the other, and nothing but the file is left
// in its directory; an existing file, longer than the new one, is replaced
// by it whole.
TEST_P(Blocks, AreWrittenInOrderAsOneFile)
{
    const std::vector<Bytes>& blocks = GetParam().blocks;
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over an existing file" : "as a new file");
        ScratchDir scratch;
        const fs::path path = scratch.path / "out.cbm";
        if (existing) {
            write_bytes(path, Bytes(3 << 20, 0xAA));
        }
        ASSERT_EQ(write_blocks(path, blocks), Reason::ok);
        EXPECT_EQ(read_bytes(path), joined(blocks));
        EXPECT_EQ(entries_of(scratch.path), std::vector<std::string>{"out.cbm"});
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Blocks, testing::Values(
    BlocksCase{"NoBlock", {}},
    BlocksCase{"OneEmptyBlock", {Bytes{}}},
    BlocksCase{"OneBlock", {counting(18, 0x63)}},
    BlocksCase{"ThreeBlocksAndEmptyOnes", {Bytes{}, counting(773, 1), Bytes{}, counting(5, 200), counting(1, 9)}},
    BlocksCase{"LargeBlocks", {counting(1 << 20, 0), counting((1 << 20) + 3, 7)}}),
    [](const auto& info) { return info.param.name; });

TEST(WriteFileReplacing, WritesOneBlockToABareNameInTheWorkingDirectory)
{
    ScratchDir scratch;
    const fs::path before = fs::current_path();
    fs::current_path(scratch.path);
    const Reason reason = write_file_replacing("bare.cbm", counting(40, 3));
    fs::current_path(before);
    ASSERT_EQ(reason, Reason::ok);
    EXPECT_EQ(read_bytes(scratch.path / "bare.cbm"), counting(40, 3));
    EXPECT_EQ(entries_of(scratch.path), std::vector<std::string>{"bare.cbm"});
}

// The new file gets 0666 less the umask, as a file that a program creates
// plainly does, not the 0600 of a private temporary file.
TEST(WriteFileReplacing, GivesTheFileThePermissionsTheUmaskLeaves)
{
    ScratchDir scratch;
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{0}}) {
        const fs::path path = scratch.path / ("out-" + std::to_string(mask));
        const mode_t previous = umask(mask);
        const Reason reason = write_file_replacing(path.string(), counting(4, 0));
        umask(previous);
        ASSERT_EQ(reason, Reason::ok);
        struct stat status {};
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask) << "umask " << std::oct << mask;
    }
}

// While it lives, a file may grow to no more than limit bytes: a longer
// write fails (with EFBIG, the signal it would raise being ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &previous_limit_);
        previous_handler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous_limit_;
        limited.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_limit_);
        signal(SIGXFSZ, previous_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_limit_{};
    sighandler_t previous_handler_ = SIG_DFL;
};

// Each failure leaves the directory as it was: no temporary file, and
// whatever the path held before.
TEST(WriteFileReplacing, LeavesNothingBehindWhenItFails)
{
    ScratchDir scratch;
    const Bytes old_file = counting(10, 50);
    write_bytes(scratch.path / "old.cbm", old_file);
    fs::create_directory(scratch.path / "dir");
    write_bytes(scratch.path / "dir" / "inside", counting(3, 0));
    const std::vector<std::string> entries = entries_of(scratch.path);

    // The directory named does not exist: no temporary file can be made.
    EXPECT_EQ(write_file_replacing((scratch.path / "missing" / "out.cbm").string(), counting(8, 0)),
              Reason::save_create_failed);
    // The path is a directory, which a file cannot replace.
    EXPECT_EQ(write_file_replacing((scratch.path / "dir").string(), counting(8, 0)), Reason::save_is_directory);
    EXPECT_EQ(entries_of(scratch.path / "dir"), std::vector<std::string>{"inside"});
    // The file cannot grow to hold the blocks.
    {
        const FileSizeLimit limit(64);
        const std::vector<Bytes> blocks{counting(40, 0), counting(40, 40)};
        EXPECT_EQ(write_blocks(scratch.path / "old.cbm", blocks), Reason::save_write_failed);
    }
    EXPECT_EQ(read_bytes(scratch.path / "old.cbm"), old_file);
    EXPECT_EQ(entries_of(scratch.path), entries);
}

}  // namespace
