// Writing a file as a whole or not at all: unnamed until it is complete and
// flushed, then linked or renamed into place, alone or in a run of many.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
    return write_file(path.string(), spans, true);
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

TEST(WriteFile, WritesOneBlockToABareNameInTheWorkingDirectory)
{
    ScratchDir scratch;
    const fs::path before = fs::current_path();
    fs::current_path(scratch.path);
    const Reason reason = write_file("bare.cbm", counting(40, 3), false);
    fs::current_path(before);
    ASSERT_EQ(reason, Reason::ok);
    EXPECT_EQ(read_bytes(scratch.path / "bare.cbm"), counting(40, 3));
    EXPECT_EQ(entries_of(scratch.path), std::vector<std::string>{"bare.cbm"});
}

// The new file gets 0666 less the umask, as a file that a program creates
// plainly does, not the 0600 of a private temporary file.
TEST(WriteFile, GivesTheFileThePermissionsTheUmaskLeaves)
{
    ScratchDir scratch;
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{0}}) {
        const fs::path path = scratch.path / ("out-" + std::to_string(mask));
        const mode_t previous = umask(mask);
        const Reason reason = write_file(path.string(), counting(4, 0), true);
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
TEST(WriteFile, LeavesNothingBehindWhenItFails)
{
    ScratchDir scratch;
    const Bytes old_file = counting(10, 50);
    write_bytes(scratch.path / "old.cbm", old_file);
    fs::create_directory(scratch.path / "dir");
    write_bytes(scratch.path / "dir" / "inside", counting(3, 0));
    const std::vector<std::string> entries = entries_of(scratch.path);

    // The directory named does not exist: no temporary file can be made.
    EXPECT_EQ(write_file((scratch.path / "missing" / "out.cbm").string(), counting(8, 0), true),
              Reason::save_create_failed);
    // The path is a directory, which a file cannot replace.
    EXPECT_EQ(write_file((scratch.path / "dir").string(), counting(8, 0), true), Reason::save_is_directory);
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

// A replaced file takes the old one's permission bits, read, write and
// execute of owner, group and others, whatever the umask, and none of the
// set-user-ID, set-group-ID and sticky bits.
TEST(WriteFile, GivesAReplacedFileTheOldPermissionBits)
{
    ScratchDir scratch;
    const fs::path path = scratch.path / "out.cbm";
    const mode_t previous = umask(077);
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0664}, mode_t{0755}, mode_t{0444},
                              mode_t{0000}, mode_t{04755}, mode_t{02775}, mode_t{01777}}) {
        write_bytes(path, counting(10, 0));
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        EXPECT_EQ(write_file(path.string(), counting(4, 9), true), Reason::ok) << std::oct << mode;
        struct stat status {};
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode & 0777) << "old mode " << std::oct << mode;
        chmod(path.c_str(), 0600);  // readable again, also for a user other than root
        EXPECT_EQ(read_bytes(path), counting(4, 9));
    }
    umask(previous);
    EXPECT_EQ(entries_of(scratch.path), std::vector<std::string>{"out.cbm"});
}

// Whatever is not a regular file at the path is left as it is: the library
// replaces only regular files (the programs' output path does the rest).
TEST(WriteFile, LeavesAnythingButARegularFileAsItIs)
{
    ScratchDir scratch;
    write_bytes(scratch.path / "target", counting(3, 0));
    fs::create_symlink("target", scratch.path / "link");
    ASSERT_EQ(mkfifo((scratch.path / "fifo").c_str(), 0600), 0);
    fs::create_directory(scratch.path / "dir");
    const std::vector<std::string> entries = entries_of(scratch.path);
    EXPECT_EQ(write_file((scratch.path / "link").string(), counting(8, 1), true), Reason::save_not_regular);
    EXPECT_EQ(write_file((scratch.path / "fifo").string(), counting(8, 1), true), Reason::save_not_regular);
    EXPECT_EQ(write_file((scratch.path / "dir/").string(), counting(8, 1), true), Reason::save_is_directory);
    EXPECT_EQ(write_file((scratch.path / "link/").string(), counting(8, 1), true), Reason::save_create_failed);
    EXPECT_TRUE(fs::is_empty(scratch.path / "dir"));
    EXPECT_EQ(entries_of(scratch.path), entries);
    EXPECT_TRUE(fs::is_symlink(scratch.path / "link"));
    EXPECT_EQ(read_bytes(scratch.path / "target"), counting(3, 0));
}

// stem and a number, as a name.
std::string numbered(const char* stem, int number)
{
    std::string name = stem;
    name += std::to_string(number);
    return name;
}

class Staged : public testing::Test {
protected:
    void SetUp() override { ASSERT_GE(directory.get(), 0); }

    // A staged file in the scratch directory holding bytes.
    StagedFile staged_with(const Bytes& bytes)
    {
        StagedFile staged;
        EXPECT_EQ(stage_file(directory.get(), 0644, staged), Reason::ok);
        const std::span<const std::uint8_t> blocks[] = {bytes};
        EXPECT_EQ(write_all(staged.file.get(), blocks), Reason::ok);
        return staged;
    }

    ScratchDir scratch;
    Descriptor directory{open(scratch.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
};

// Until it is placed, a staged file has no name: the directory stays empty
// however much is written into it, and a discarded one leaves nothing.
TEST_F(Staged, HasNoNameUntilItIsPlaced)
{
    StagedFile staged = staged_with(counting(5000, 1));
    EXPECT_TRUE(staged.temporary.empty()) << "this file system has unnamed files";
    EXPECT_TRUE(entries_of(scratch.path).empty());
    discard_file(staged);
    EXPECT_TRUE(entries_of(scratch.path).empty());
    StagedFile kept = staged_with(counting(70, 2));
    ASSERT_EQ(place_file(kept, "out", Placing::only_if_free, true), Reason::ok);
    EXPECT_EQ(read_bytes(scratch.path / "out"), counting(70, 2));
    EXPECT_EQ(kept.file.get(), -1);
}

// Linked in only where the name is free: a file that appeared meanwhile is
// kept, and the staged one is gone; replacing renames over it.
TEST_F(Staged, PlacesOnlyWhereTheNameIsFreeUnlessItReplaces)
{
    write_bytes(scratch.path / "out", counting(9, 9));
    StagedFile staged = staged_with(counting(4, 0));
    EXPECT_EQ(place_file(staged, "out", Placing::only_if_free, true), Reason::save_replace_failed);
    EXPECT_EQ(read_bytes(scratch.path / "out"), counting(9, 9));
    EXPECT_EQ(entries_of(scratch.path), std::vector<std::string>{"out"});
    StagedFile replacing = staged_with(counting(4, 0));
    ASSERT_EQ(place_file(replacing, "out", Placing::replace, false), Reason::ok);
    EXPECT_EQ(read_bytes(scratch.path / "out"), counting(4, 0));
    EXPECT_EQ(entries_of(scratch.path), std::vector<std::string>{"out"});
}

// The watch hears of every name a staged file takes on its way into place
// (an unnamed one takes a temporary name only to be renamed over a file),
// each told gone again once the write is over.
std::vector<std::string> watched;
int named_count = 0;
void note_named(int, const char* name) noexcept
{
    watched.emplace_back(name);
    ++named_count;
}
void note_unnamed(int, const char* name) noexcept { std::erase(watched, std::string(name)); }

TEST_F(Staged, TellsTheWatchOfEveryNameItTakesAndDrops)
{
    watch_temporaries({note_named, note_unnamed});
    write_bytes(scratch.path / "old", counting(9, 9));
    for (const bool sync : {true, false}) {
        ASSERT_EQ(write_file((scratch.path / "old").string(), counting(3, 1), sync), Reason::ok);
        ASSERT_EQ(write_file((scratch.path / numbered("new", sync)).string(), counting(3, 1), sync), Reason::ok);
    }
    watch_temporaries({});
    EXPECT_EQ(named_count, 2) << "one name for each replacement";
    EXPECT_TRUE(watched.empty());
    EXPECT_EQ(entries_of(scratch.path), (std::vector<std::string>{"new0", "new1", "old"}));
}

// A run put in place together: every file lands, with and without the
// flush; one that cannot be placed (its name is a directory) fails alone,
// and the run says so.
TEST_F(Staged, ARunIsPutInPlaceTogether)
{
    fs::create_directory(scratch.path / "taken");
    for (const bool sync : {true, false}) {
        std::vector<StagedWrite> writes;
        for (int i = 0; i < 50; ++i) {
            StagedWrite write;
            write.staged = staged_with(counting(10 + i, static_cast<std::uint8_t>(i)));
            write.name = numbered("f", i);
            writes.push_back(std::move(write));
        }
        StagedWrite refused;
        refused.staged = staged_with(counting(3, 0));
        refused.name = "taken";
        writes.insert(writes.begin() + 20, std::move(refused));
        EXPECT_EQ(place_files(writes, sync), Reason::save_replace_failed);
        for (const StagedWrite& write : writes) {
            EXPECT_EQ(write.outcome, write.name == "taken" ? Reason::save_replace_failed : Reason::ok) << write.name;
        }
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(read_bytes(scratch.path / (numbered("f", i))), counting(10 + i, static_cast<std::uint8_t>(i)));
        }
        EXPECT_EQ(entries_of(scratch.path).size(), 51u);
        EXPECT_TRUE(fs::is_empty(scratch.path / "taken"));
    }
}

// Where the file system has no unnamed files, the staged file is a hidden
// ".partial-" file, told to the watch while it exists: discarded it is
// removed, placed it takes the name by each placing as an unnamed one does.
TEST_F(Staged, ANamedOneBehavesAsAnUnnamedOne)
{
    watched.clear();
    watch_temporaries({note_named, note_unnamed});
    const auto named_with = [&](const Bytes& bytes) {
        StagedFile staged;
        EXPECT_EQ(stage_file(directory.get(), 0644, staged, Staging::named), Reason::ok);
        EXPECT_EQ(staged.temporary.rfind(".partial-", 0), 0u);
        EXPECT_EQ(watched, std::vector<std::string>{staged.temporary});
        const std::span<const std::uint8_t> blocks[] = {bytes};
        EXPECT_EQ(write_all(staged.file.get(), blocks), Reason::ok);
        return staged;
    };
    StagedFile discarded = named_with(counting(5, 0));
    EXPECT_EQ(entries_of(scratch.path).size(), 1u);
    discard_file(discarded);
    EXPECT_TRUE(entries_of(scratch.path).empty());
    StagedFile created = named_with(counting(6, 1));
    ASSERT_EQ(place_file(created, "out", Placing::create, true), Reason::ok);
    StagedFile refused = named_with(counting(7, 2));
    EXPECT_EQ(place_file(refused, "out", Placing::only_if_free, true), Reason::save_replace_failed);
    EXPECT_EQ(read_bytes(scratch.path / "out"), counting(6, 1));
    StagedFile replacing = named_with(counting(8, 3));
    ASSERT_EQ(place_file(replacing, "out", Placing::replace, false), Reason::ok);
    EXPECT_EQ(read_bytes(scratch.path / "out"), counting(8, 3));
    StagedFile linked = named_with(counting(9, 4));
    ASSERT_EQ(place_file(linked, "free", Placing::only_if_free, true), Reason::ok);
    watch_temporaries({});
    EXPECT_TRUE(watched.empty());
    EXPECT_EQ(entries_of(scratch.path), (std::vector<std::string>{"free", "out"}));
}

}  // namespace
