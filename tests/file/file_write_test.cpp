// Writing a file as a whole or not at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "bmp2cbm/file/file_write_internal.h"
#include "bmp2cbm/file/output_place_internal.h"
#include "bmp2cbm/file/pending_temporary.h"
#include "bmp2cbm/file/pending_temporary_internal.h"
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

// A replaced file takes the old one's permission bits, read, write and
// execute of owner, group and others, whatever the umask, and none of the
// set-user-ID, set-group-ID and sticky bits.
TEST(WriteFileReplacing, GivesAReplacedFileTheOldPermissionBits)
{
    ScratchDir scratch;
    const fs::path path = scratch.path / "out.cbm";
    const mode_t previous = umask(077);
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0664}, mode_t{0755}, mode_t{0444},
                              mode_t{0000}, mode_t{04755}, mode_t{02775}, mode_t{01777}}) {
        write_bytes(path, counting(10, 0));
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        EXPECT_EQ(write_file_replacing(path.string(), counting(4, 9)), Reason::ok) << std::oct << mode;
        struct stat status {};
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode & 0777) << "old mode " << std::oct << mode;
        chmod(path.c_str(), 0600);  // readable again, also for a user other than root
        EXPECT_EQ(read_bytes(path), counting(4, 9));
    }
    umask(previous);
    EXPECT_EQ(entries_of(scratch.path), std::vector<std::string>{"out.cbm"});
}

// Where the process may change them (as root), the new file takes the old
// one's owner and group.
TEST(WriteFileReplacing, GivesAReplacedFileTheOldOwnerWhereItMay)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file to another owner";
    }
    ScratchDir scratch;
    const fs::path path = scratch.path / "out.cbm";
    write_bytes(path, counting(10, 0));
    ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
    ASSERT_EQ(write_file_replacing(path.string(), counting(4, 9)), Reason::ok);
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 4321u);
    EXPECT_EQ(status.st_gid, 4322u);
}

// Each link is followed relative to its own directory, absolute ones from
// the root, until the file they lead to, which is written; every link stays.
TEST(WriteFileReplacing, FollowsChainsOfLinksEachFromItsOwnDirectory)
{
    ScratchDir scratch;
    fs::create_directories(scratch.path / "a" / "b");
    fs::create_directory(scratch.path / "store");
    write_bytes(scratch.path / "store" / "t.cbm", counting(10, 0));
    fs::create_symlink("a/b/one", scratch.path / "out.cbm");
    fs::create_symlink("../../store/two", scratch.path / "a" / "b" / "one");
    fs::create_symlink(scratch.path / "store" / "t.cbm", scratch.path / "store" / "two");
    ASSERT_EQ(write_file_replacing((scratch.path / "out.cbm").string(), counting(6, 1)), Reason::ok);
    EXPECT_EQ(read_bytes(scratch.path / "store" / "t.cbm"), counting(6, 1));
    for (const char* link : {"out.cbm", "a/b/one", "store/two"}) {
        EXPECT_TRUE(fs::is_symlink(scratch.path / link)) << link;
    }
    EXPECT_EQ(entries_of(scratch.path / "store"), (std::vector<std::string>{"t.cbm", "two"}));
    EXPECT_EQ(entries_of(scratch.path / "a" / "b"), std::vector<std::string>{"one"});
}

// Links that lead to no file that can be written end the write and stay as
// they are: a loop, a chain longer than the limit, a link to a directory,
// one into a missing directory.
TEST(WriteFileReplacing, RefusesLinksThatLeadNowhereWritable)
{
    ScratchDir scratch;
    fs::create_symlink("loop.b", scratch.path / "loop.a");
    fs::create_symlink("loop.a", scratch.path / "loop.b");
    for (int i = 0; i <= max_output_links; ++i) {
        fs::create_symlink("chain" + std::to_string(i + 1), scratch.path / ("chain" + std::to_string(i)));
    }
    fs::create_directory(scratch.path / "dir");
    fs::create_symlink("dir", scratch.path / "to_dir");
    fs::create_symlink("missing/x.cbm", scratch.path / "to_missing");
    const std::vector<std::string> entries = entries_of(scratch.path);
    EXPECT_EQ(write_file_replacing((scratch.path / "loop.a").string(), counting(4, 0)), Reason::save_link_loop);
    EXPECT_EQ(write_file_replacing((scratch.path / "chain0").string(), counting(4, 0)), Reason::save_link_loop);
    EXPECT_EQ(write_file_replacing((scratch.path / "to_dir").string(), counting(4, 0)), Reason::save_is_directory);
    EXPECT_EQ(write_file_replacing((scratch.path / "to_missing").string(), counting(4, 0)),
              Reason::save_create_failed);
    EXPECT_EQ(write_file_replacing((scratch.path / "dir/").string(), counting(4, 0)), Reason::save_is_directory);
    EXPECT_EQ(entries_of(scratch.path), entries);
    EXPECT_TRUE(fs::is_empty(scratch.path / "dir"));
    // One link fewer than the limit is followed, to a name that is free.
    EXPECT_EQ(write_file_replacing((scratch.path / "chain1").string(), counting(4, 0)), Reason::ok);
    EXPECT_EQ(read_bytes(scratch.path / ("chain" + std::to_string(max_output_links + 1))), counting(4, 0));
}

// In a directory that is sticky and writable by all, another user's link
// is not followed (it could send the output anywhere), as the kernel
// refuses for the links it follows; the process's own is.
TEST(WriteFileReplacing, FollowsAnotherUsersLinkInASharedDirectoryNever)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root may give a link to another owner";
    }
    ScratchDir scratch;
    const fs::path shared = scratch.path / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    write_bytes(scratch.path / "target", counting(3, 0));
    fs::create_symlink(scratch.path / "target", shared / "planted");
    fs::create_symlink(scratch.path / "target", shared / "own");
    ASSERT_EQ(lchown((shared / "planted").c_str(), 4321, 4321), 0);
    EXPECT_EQ(write_file_replacing((shared / "planted").string(), counting(8, 1)), Reason::save_link_not_followed);
    EXPECT_EQ(read_bytes(scratch.path / "target"), counting(3, 0));
    EXPECT_TRUE(fs::is_symlink(shared / "planted"));
    EXPECT_EQ(write_file_replacing((shared / "own").string(), counting(8, 1)), Reason::ok);
    EXPECT_EQ(read_bytes(scratch.path / "target"), counting(8, 1));
    // The owner of the directory may put links there for others.
    ASSERT_EQ(chown(shared.c_str(), 4321, 4321), 0);
    EXPECT_EQ(write_file_replacing((shared / "planted").string(), counting(5, 2)), Reason::ok);
    EXPECT_EQ(read_bytes(scratch.path / "target"), counting(5, 2));
    EXPECT_EQ(entries_of(shared), (std::vector<std::string>{"own", "planted"}));
}

// A Unix-domain socket is connected to and written into; it stays a
// socket. A path too long for a socket address works all the same.
TEST(WriteFileReplacing, WritesIntoASocket)
{
    ScratchDir scratch;
    const fs::path directory = scratch.path / std::string(100, 's');
    fs::create_directory(directory);
    const fs::path path = directory / "out.cbm";
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    // Bound through the directory's own descriptor, as the path is too long.
    const int held = open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d/out.cbm", held);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    close(held);
    ASSERT_GT(path.string().size(), sizeof address.sun_path);
    ASSERT_EQ(listen(listener, 1), 0);
    Bytes received;
    std::thread reader([&] {
        const int connection = accept(listener, nullptr, nullptr);
        char buffer[4096];
        for (ssize_t got = 0; connection >= 0 && (got = read(connection, buffer, sizeof buffer)) > 0;) {
            received.insert(received.end(), buffer, buffer + got);
        }
        close(connection);
    });
    const std::vector<Bytes> blocks{counting(300, 1), counting(5, 40)};
    const Reason reason = write_blocks(path, blocks);
    reader.join();
    close(listener);
    ASSERT_EQ(reason, Reason::ok);
    EXPECT_EQ(received, joined(blocks));
    EXPECT_TRUE(fs::is_socket(path));
}

// A character device is written into as it is: a full one (as /dev/full,
// made in the test's directory) fails the write, and the device stays. A
// block device is neither written into nor replaced.
TEST(WriteFileReplacing, WritesIntoACharacterDeviceAndRefusesABlockDevice)
{
    ScratchDir scratch;
    const fs::path full = scratch.path / "full";
    const fs::path block = scratch.path / "block";
    if (mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0 ||
        mknod(block.c_str(), S_IFBLK | 0600, makedev(7, 200)) != 0) {
        GTEST_SKIP() << "no device can be made here (mknod needs root): " << std::strerror(errno);
    }
    if (const int probe = open(full.c_str(), O_WRONLY | O_CLOEXEC); probe >= 0) {
        close(probe);
    } else {
        GTEST_SKIP() << "a device made here cannot be opened (a nodev file system)";
    }
    EXPECT_EQ(write_file_replacing(full.string(), counting(8, 0)), Reason::save_write_failed);
    EXPECT_EQ(write_file_replacing(block.string(), counting(8, 0)), Reason::save_block_device);
    struct stat status {};
    ASSERT_EQ(lstat(full.c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    ASSERT_EQ(lstat(block.c_str(), &status), 0);
    EXPECT_TRUE(S_ISBLK(status.st_mode));
    EXPECT_EQ(status.st_rdev, makedev(7, 200));
    EXPECT_EQ(entries_of(scratch.path), (std::vector<std::string>{"block", "full"}));
}

// A FIFO with a reader gets the blocks, and stays a FIFO.
TEST(WriteFileReplacing, WritesIntoAFifo)
{
    ScratchDir scratch;
    const fs::path path = scratch.path / "out.cbm";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const std::vector<Bytes> blocks{counting(100, 3), counting(7, 0)};
    ASSERT_EQ(write_blocks(path, blocks), Reason::ok);
    Bytes received(200);
    received.resize(static_cast<std::size_t>(std::max<ssize_t>(read(reader, received.data(), received.size()), 0)));
    EXPECT_EQ(received, joined(blocks));
    close(reader);
    struct stat status {};
    ASSERT_EQ(lstat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// The record of temporary files: what is recorded is removed by
// remove_pending_temporaries, what is forgotten is not, and every place
// can be taken and given back.
TEST(PendingTemporaries, AreRemovedUntilForgotten)
{
    ScratchDir scratch;
    const int directory = open(scratch.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    std::vector<int> places;
    for (int i = 0; i < pending_temporary_places; ++i) {
        const std::string name = ".partial-" + std::to_string(i);
        write_bytes(scratch.path / name, counting(1, 0));
        places.push_back(record_temporary(directory, name.c_str()));
        EXPECT_GE(places.back(), 0) << i;
    }
    EXPECT_EQ(record_temporary(directory, ".partial-none"), -1) << "every place is taken";
    write_bytes(scratch.path / "kept", counting(1, 0));
    forget_temporary(places.front());
    const int again = record_temporary(directory, "kept");
    EXPECT_EQ(again, places.front()) << "a forgotten place is taken again";
    forget_temporary(again);
    remove_pending_temporaries();
    EXPECT_EQ(entries_of(scratch.path), (std::vector<std::string>{".partial-0", "kept"}));
    for (std::size_t i = 1; i < places.size(); ++i) {
        forget_temporary(places[i]);
    }
    close(directory);
}

// A write gives its place in the record back whether it succeeds or fails:
// after many of both, every place can still be taken.
TEST(PendingTemporaries, AreForgottenOnceTheWriteIsOver)
{
    ScratchDir scratch;
    const fs::path path = scratch.path / "out.cbm";
    for (int i = 0; i < 2 * pending_temporary_places; ++i) {
        const FileSizeLimit limit(4);
        EXPECT_EQ(write_file_replacing(path.string(), counting(8, 0)), Reason::save_write_failed);
        EXPECT_EQ(write_file_replacing(path.string(), counting(4, 0)), Reason::ok);
    }
    std::vector<int> places;
    for (int i = 0; i < pending_temporary_places; ++i) {
        places.push_back(record_temporary(-1, ".partial-test"));
    }
    for (const int place : places) {
        EXPECT_GE(place, 0);
        forget_temporary(place);
    }
    EXPECT_EQ(entries_of(scratch.path), std::vector<std::string>{"out.cbm"});
}

}  // namespace
