// What stands at the output path, and what becomes of it, for both
// programs: nothing, regular files of several modes, links, a FIFO with a
// reader, a null device, a directory; what another user planted in a
// shared directory; access control lists; an output path close to the
// system's length limit; and write_output itself, in process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <atomic>
#include <chrono>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <thread>
#include <tuple>
#include <unistd.h>

#include "app/output_path.h"
#include "support/both_programs.h"
#include "support/bytes.h"
#include "support/print_reason.h"
#include "support/process.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// What the test puts at the output path before the run. The test switches on it twice, once to set
// the scene and once to check it, so a new value needs a branch in both.
enum class Standing {
    nothing,
    regular_file,
    symlink,
    dangling_symlink,
    fifo_with_reader,
    null_device,
    directory,
};

struct StandingCase {
    const char* name;
    Standing standing;
    // Zero where no old file exists; a file the program creates is then checked against the umask
    // instead.
    mode_t mode;  // of a regular file, or of a link's target
};

const StandingCase standing_cases[] = {
    {"Nothing", Standing::nothing, 0},
    {"File0600", Standing::regular_file, 0600},
    {"File0640", Standing::regular_file, 0640},
    {"File0664", Standing::regular_file, 0664},
    {"Symlink", Standing::symlink, 0640},
    {"DanglingSymlink", Standing::dangling_symlink, 0},
    {"FifoWithAReader", Standing::fifo_with_reader, 0},
    {"NullDevice", Standing::null_device, 0},
    {"Directory", Standing::directory, 0},
};

void PrintTo(const StandingCase& c, std::ostream* out) { *out << c.name; }

using OutputCase = std::tuple<ProgramRun, StandingCase>;

// The umask can be read just by setting it, so it is changed and put back at once. It belongs to
// the whole process: a file made by another thread between the two calls would get the wrong mode.
mode_t current_umask()
{
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

// With follow false a link is reported as itself, which shows whether the output path still holds
// what stood there. A failed call is recorded but does not stop the test; the zeroed status it
// returns matches no file type.
struct stat status_of(const fs::path& path, bool follow = true)
{
    struct stat status {};
    EXPECT_EQ(follow ? stat(path.c_str(), &status) : lstat(path.c_str(), &status), 0) << path;
    return status;
}

// The bytes that wait in the FIFO for a reader that does not block.
Bytes drain(int reader)
{
    Bytes bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(reader, buffer, sizeof buffer);
        // Zero means that no writer is left and everything is read, or the end of a regular file,
        // for which DeepDirectory::read uses this too. An error, such as EAGAIN from an empty FIFO
        // that still has a writer, ends the loop in the same way.
        if (got <= 0) {
            return bytes;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

class OutputPath : public testing::TestWithParam<OutputCase> {};

// Sets up one kind of output, runs the program in the scratch directory, then checks the status,
// the directory's entries and what now stands at the output path. The checks before the second
// switch hold for every kind, even the directory, where the run fails.
TEST_P(OutputPath, IsWrittenByWhatStandsThere)
{
    const auto& [program, c] = GetParam();
    const ScratchDir scratch;
    write_bytes(scratch.path / program.input, program.input_bytes);
    const fs::path output = scratch.path / program.output;
    const Bytes expected = expected_output(program);
    const Bytes old_bytes(500, 0xEE);
    const bool root = geteuid() == 0;
    // As root the old file belongs to another owner and group, which the
    // new one must take over; otherwise to the test's own.
    const uid_t owner = root ? 4321 : geteuid();
    const gid_t group = root ? 4322 : getegid();
    // Relative to the scratch directory, so the same string serves as the link's text and, joined
    // to scratch.path, as the file's path. For a dangling link "store/new.out" does not exist
    // until the program makes it.
    const std::string target = std::string("store/") + (c.standing == Standing::symlink ? "t" : "new") + ".out";
    int reader = -1;
    // The names expected after the run. The output is among them even where nothing stood before,
    // since the program must create it.
    Names entries{program.input, program.output};

    switch (c.standing) {
    case Standing::nothing: break;
    case Standing::regular_file:
        write_bytes(output, old_bytes);
        // Set explicitly because the umask applies when a file is created: under 022 a file asked
        // for with 0664 would get 0644.
        ASSERT_EQ(chmod(output.c_str(), c.mode), 0);
        ASSERT_EQ(chown(output.c_str(), owner, group), 0);
        break;
    case Standing::symlink:
    case Standing::dangling_symlink:
        fs::create_directory(scratch.path / "store");
        if (c.standing == Standing::symlink) {
            write_bytes(scratch.path / target, old_bytes);
            ASSERT_EQ(chmod((scratch.path / target).c_str(), c.mode), 0);
        }
        fs::create_symlink(target, output);
        entries.push_back("store");
        break;
    case Standing::fifo_with_reader:
        ASSERT_EQ(mkfifo(output.c_str(), 0644), 0);
        // The reader must be there before the program opens the FIFO, as opening one for writing
        // waits for a reader or fails without one. O_NONBLOCK lets this open return although there
        // is no writer yet. Nothing is read until the program has ended, so its output has to fit
        // in the pipe's buffer.
        reader = open(output.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        break;
    case Standing::null_device:
        if (mknod(output.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
            GTEST_SKIP() << "no null device can be made here (mknod needs root): " << std::strerror(errno);
        }
        if (const int probe = open(output.c_str(), O_WRONLY | O_CLOEXEC); probe >= 0) {
            close(probe);
        } else {
            GTEST_SKIP() << "the null device made here cannot be opened (a nodev file system)";
        }
        break;
    case Standing::directory: fs::create_directory(output); break;
    }
    // The lists are compared position by position, and "store" was appended at the end.
    std::sort(entries.begin(), entries.end());

    const ProcessResult result = run_in(scratch.path, program.path, program.arguments);
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(entries_of(scratch.path), entries) << "no temporary file, nothing renamed";

    switch (c.standing) {
    case Standing::nothing: {
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(read_bytes(output), expected);
        const struct stat status = status_of(output, false);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        // Under a umask of 022 this expects 0644.
        EXPECT_EQ(status.st_mode & 07777, 0666 & ~current_umask());
        break;
    }
    case Standing::regular_file: {
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(read_bytes(output), expected);
        const struct stat status = status_of(output, false);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        // The umask must not take part here: an old file of mode 0664 stays 0664 even under 022.
        EXPECT_EQ(status.st_mode & 07777, c.mode);
        EXPECT_EQ(status.st_uid, owner);
        EXPECT_EQ(status.st_gid, group);
        break;
    }
    case Standing::symlink:
    case Standing::dangling_symlink: {
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_TRUE(fs::is_symlink(output));
        EXPECT_EQ(fs::read_symlink(output), target);
        // One name in the target's directory shows that no temporary file was left there either.
        EXPECT_EQ(entries_of(scratch.path / "store"), Names{fs::path(target).filename().string()});
        EXPECT_EQ(read_bytes(scratch.path / target), expected);
        const struct stat status = status_of(scratch.path / target, false);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        // An existing target keeps its 0640; one made through the dangling link gets the mode of
        // any new file.
        EXPECT_EQ(status.st_mode & 07777, c.standing == Standing::symlink ? c.mode : 0666 & ~current_umask());
        break;
    }
    case Standing::fifo_with_reader:
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_TRUE(S_ISFIFO(status_of(output, false).st_mode));
        // The program has ended, so its end of the FIFO is closed and the bytes still wait because
        // the reader was kept open.
        EXPECT_EQ(drain(reader), expected);
        close(reader);
        break;
    // There is no content to compare. What counts is that the node is still the same device and
    // was not replaced by a regular file.
    case Standing::null_device: {
        EXPECT_EQ(result.exit_status, 0);
        const struct stat status = status_of(output, false);
        EXPECT_TRUE(S_ISCHR(status.st_mode));
        EXPECT_EQ(status.st_rdev, makedev(1, 3));
        break;
    }
    case Standing::directory:
        // The status comes from the case because it is a property of the program being run.
        EXPECT_EQ(result.exit_status, program.write_failed);
        EXPECT_EQ(result.standard_output, "");
        EXPECT_TRUE(fs::is_directory(output));
        EXPECT_TRUE(fs::is_empty(output));
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, OutputPath,
                         testing::Combine(testing::ValuesIn(both_programs()), testing::ValuesIn(standing_cases)),
                         [](const testing::TestParamInfo<OutputCase>& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// ---------------------------------------------------------------------------
// An output path that fits the system's limit, in a directory so deep that
// the path of a temporary file beside it would not: the temporary file is
// made and renamed relative to its directory, so the run succeeds.

// A directory below root made segment by segment, each relative to the one
// before, so that no call names a path longer than one segment.
class DeepDirectory {
public:
    // Stops when the relative path has exactly the given length. For 4080, twenty segments of 200
    // with their separators make 4019 characters, and a last one of 60 with its separator makes
    // 4080. If room were left for a separator alone, the segment would be empty, mkdirat would
    // fail and made() would return false.
    DeepDirectory(const fs::path& root, std::size_t length)
    {
        descriptor_ = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        while (descriptor_ >= 0 && relative_.size() < length) {
            const std::size_t left = length - relative_.size() - (relative_.empty() ? 0 : 1);
            const std::string segment(std::min<std::size_t>(left, 200), 'd');
            if (mkdirat(descriptor_, segment.c_str(), 0755) != 0) {
                close(descriptor_);
                descriptor_ = -1;
                break;
            }
            const int next = openat(descriptor_, segment.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(descriptor_);
            // The new directory is opened before the old descriptor is closed, as the name is
            // looked up relative to it. A failed openat leaves -1 here, which ends the loop.
            descriptor_ = next;
            relative_ += (relative_.empty() ? "" : "/") + segment;
        }
    }
    ~DeepDirectory()
    {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    // A copy would close the same descriptor a second time.
    DeepDirectory(const DeepDirectory&) = delete;
    DeepDirectory& operator=(const DeepDirectory&) = delete;

    // To be checked before write, read or entries, which all work relative to the descriptor.
    bool made() const { return descriptor_ >= 0; }
    const std::string& relative() const { return relative_; }

    // A failed assertion returns from this function but not from the test that called it.
    void write(const std::string& name, const Bytes& bytes) const
    {
        const int file = openat(descriptor_, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(file);
    }

    Bytes read(const std::string& name) const
    {
        const int file = openat(descriptor_, name.c_str(), O_RDONLY | O_CLOEXEC);
        // A missing file gives no bytes, so the caller's comparison with the expected output
        // reports it.
        if (file < 0) {
            return {};
        }
        Bytes bytes = drain(file);
        close(file);
        return bytes;
    }

    Names entries() const
    {
        Names names;
        // Opening "." gives the listing a descriptor and a read position of its own. closedir
        // closes that descriptor, and descriptor_ stays usable.
        const int copy = openat(descriptor_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* listing = fdopendir(copy);
        while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(listing);
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    int descriptor_ = -1;
    std::string relative_;
};

class LongOutputPath : public testing::TestWithParam<ProgramRun> {};

TEST_P(LongOutputPath, WorksWhereTheTemporarysPathWouldNotFit)
{
    const ProgramRun& program = GetParam();
    const ScratchDir scratch;
    // The output's path, relative to the scratch directory, fits PATH_MAX
    // with its end; ".partial-" and 16 digits in its place would not.
    const std::size_t directory_length = PATH_MAX - 16;
    const DeepDirectory deep(scratch.path, directory_length);
    ASSERT_TRUE(deep.made());
    const std::string output = deep.relative() + "/" + program.output;
    // With a PATH_MAX of 4096, which counts the terminating null, the directory takes 4080
    // characters and the separator one, leaving 14 for the output's name. The temporary name with
    // its separator has 26, and 4080 + 26 = 4106 is too long.
    ASSERT_LT(output.size(), std::size_t{PATH_MAX});
    ASSERT_GE(deep.relative().size() + std::string("/.partial-0123456789abcdef").size(), std::size_t{PATH_MAX});
    deep.write(program.input, program.input_bytes);
    // An old output, so that the run has to replace a file here and not just create one.
    deep.write(program.output, Bytes(40, 0xEE));
    std::vector<std::string> arguments;
    for (const std::string& argument : program.arguments) {
        // Each argument is taken to be a file name and moved into the deep directory.
        arguments.push_back(deep.relative() + "/" + argument);
    }
    // Run from the scratch directory because the paths are relative to it; absolute ones would be
    // longer by its own path.
    const ProcessResult result = run_in(scratch.path, program.path, arguments);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_error, "");
    // Read through the directory's descriptor, which keeps the path short for the test as well.
    EXPECT_EQ(deep.read(program.output), expected_output(program));
    Names expected{program.input, program.output};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(deep.entries(), expected);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, LongOutputPath, testing::ValuesIn(both_programs()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A directory shared by all (sticky, writable by all, as /tmp) where another
// user planted something at the output's name, or as a directory part of
// its path: root's run refuses at once, writes and sends nothing.

constexpr uid_t planter = 4321;

// A Unix-domain socket listening at path; connections show as pending.
class Listener {
public:
    explicit Listener(const fs::path& path)
    {
        descriptor_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        bound_ = descriptor_ >= 0 && path.string().size() < sizeof address.sun_path &&
                 bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                 listen(descriptor_, 4) == 0;
    }
    ~Listener() { close(descriptor_); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    bool bound() const { return bound_; }
    // Whether anybody connected.
    bool connected() const
    {
        const int connection = accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            close(connection);
            return true;
        }
        return false;
    }

private:
    int descriptor_ = -1;
    bool bound_ = false;
};

enum class Planted {
    link_at_the_name,   // to a file of root's elsewhere
    link_as_directory,  // shared/sub, sub a link to root's directory
    fifo,               // without a reader: opening it would wait for ever
    regular_file,
    socket,             // root's own, which is refused all the same
    link_to_a_socket,   // the planter's link to root's socket elsewhere
};

struct PlantedCase {
    const char* name;
    Planted planted;
};

const PlantedCase planted_cases[] = {
    {"LinkAtTheName", Planted::link_at_the_name},  {"LinkAsADirectoryPart", Planted::link_as_directory},
    {"Fifo", Planted::fifo},                       {"RegularFile", Planted::regular_file},
    {"OwnSocket", Planted::socket},                {"LinkToASocket", Planted::link_to_a_socket},
};

void PrintTo(const PlantedCase& c, std::ostream* out) { *out << c.name; }

using PlantedRun = std::tuple<ProgramRun, PlantedCase>;

class SharedDirectory : public testing::TestWithParam<PlantedRun> {};

TEST_P(SharedDirectory, RefusesWhatAnotherUserPlantedAtOnce)
{
    const auto& [program, c] = GetParam();
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root may plant entries of another user";
    }
    const ScratchDir scratch;
    const fs::path shared = scratch.path / "shared";
    const fs::path store = scratch.path / "store";  // root's, outside the shared directory
    fs::create_directory(shared);
    fs::create_directory(store);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    write_bytes(shared / program.input, program.input_bytes);
    write_bytes(store / program.input, program.input_bytes);
    const Bytes old_bytes(77, 0xEE);
    write_bytes(store / program.output, old_bytes);
    std::vector<std::string> arguments = program.arguments;
    const fs::path output = shared / program.output;
    std::unique_ptr<Listener> listener;
    switch (c.planted) {
    case Planted::link_at_the_name:
        fs::create_symlink(store / program.output, output);
        ASSERT_EQ(lchown(output.c_str(), planter, planter), 0);
        break;
    case Planted::link_as_directory:
        fs::create_symlink(store, shared / "sub");
        ASSERT_EQ(lchown((shared / "sub").c_str(), planter, planter), 0);
        arguments.back() = "sub/" + arguments.back();
        break;
    case Planted::fifo:
        ASSERT_EQ(mkfifo(output.c_str(), 0666), 0);
        ASSERT_EQ(chown(output.c_str(), planter, planter), 0);
        break;
    case Planted::regular_file:
        write_bytes(output, old_bytes);
        ASSERT_EQ(chmod(output.c_str(), 0666), 0);
        ASSERT_EQ(chown(output.c_str(), planter, planter), 0);
        break;
    case Planted::socket:
        listener = std::make_unique<Listener>(output);
        break;
    case Planted::link_to_a_socket:
        fs::remove(store / program.output);
        listener = std::make_unique<Listener>(store / program.output);
        fs::create_symlink(store / program.output, output);
        ASSERT_EQ(lchown(output.c_str(), planter, planter), 0);
        break;
    }
    if (listener && !listener->bound()) {
        GTEST_SKIP() << "no socket can be bound in the scratch directory";
    }
    const Names shared_entries = entries_of(shared);
    const Names store_entries = entries_of(store);
    // A run that waits on the FIFO is let go after two seconds, and fails.
    std::atomic<bool> ended{false};
    std::atomic<bool> let_go{false};
    std::thread watchdog([&] {
        for (int step = 0; step < 200 && !ended; ++step) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!ended && c.planted == Planted::fifo) {
            let_go = true;
            close(open(output.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        }
    });
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult result = run_in(shared, program.path, arguments);
    const auto took = std::chrono::steady_clock::now() - start;
    ended = true;
    watchdog.join();
    EXPECT_FALSE(let_go) << "the run waited on the planted FIFO";
    EXPECT_LT(took, std::chrono::seconds(1));
    expect_silent_exit(result, program.write_failed);
    EXPECT_EQ(entries_of(shared), shared_entries);
    EXPECT_EQ(entries_of(store), store_entries);
    if (listener) {
        EXPECT_FALSE(listener->connected()) << "the run connected to the socket";
    } else if (c.planted == Planted::regular_file) {
        EXPECT_EQ(read_bytes(output), old_bytes);
        EXPECT_EQ(status_of(output).st_uid, planter);
    } else if (c.planted != Planted::fifo) {
        EXPECT_EQ(read_bytes(store / program.output), old_bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, SharedDirectory,
                         testing::Combine(testing::ValuesIn(both_programs()), testing::ValuesIn(planted_cases)),
                         [](const testing::TestParamInfo<PlantedRun>& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// The raw access control list of path; empty when it has none.
std::string acl_of(const fs::path& path)
{
    std::string acl(4096, '\0');
    const ssize_t size = getxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size());
    acl.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    return acl;
}

// The program of that name on PATH, or "" where there is none.
std::string on_path(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "";
    for (std::size_t start = 0; start <= directories.size();) {
        const std::size_t colon = std::min(directories.find(':', start), directories.size());
        const fs::path candidate = fs::path(directories.substr(start, colon - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        start = colon + 1;
    }
    return {};
}

class AccessControlList : public testing::TestWithParam<ProgramRun> {};

// A replaced file keeps its access control list, entry for entry, and its
// mask; one without a list gets none from the directory's default list.
TEST_P(AccessControlList, OfAReplacedFileIsKept)
{
    const ProgramRun& program = GetParam();
    const ScratchDir scratch;
    write_bytes(scratch.path / program.input, program.input_bytes);
    const fs::path output = scratch.path / program.output;
    write_bytes(output, Bytes(30, 0xEE));
    ASSERT_EQ(chmod(output.c_str(), 0640), 0);
    const std::string setfacl = on_path("setfacl");
    if (setfacl.empty()) {
        GTEST_SKIP() << "no setfacl to set an access control list with";
    }
    const ProcessResult set = run_process({setfacl, "-m", "u:4321:rw-,g:4322:r--,m::r--", output.string()});
    if (set.exit_status != 0) {
        GTEST_SKIP() << "no access control list can be set here: " << set.standard_error;
    }
    const std::string before = acl_of(output);
    ASSERT_FALSE(before.empty());
    const mode_t mode = status_of(output).st_mode & 07777;
    const ProcessResult result = run_in(scratch.path, program.path, program.arguments);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(read_bytes(output), expected_output(program));
    EXPECT_EQ(acl_of(output), before);
    EXPECT_EQ(status_of(output).st_mode & 07777, mode);

    // No list before: none after, though the directory has a default one.
    ASSERT_EQ(run_process({setfacl, "-d", "-m", "u:4321:rwx", scratch.path.string()}).exit_status, 0);
    fs::remove(output);
    write_bytes(output, Bytes(30, 0xEE));
    ASSERT_EQ(run_process({setfacl, "-b", output.string()}).exit_status, 0);
    ASSERT_EQ(chmod(output.c_str(), 0600), 0);
    ASSERT_EQ(run_in(scratch.path, program.path, program.arguments).exit_status, 0);
    EXPECT_EQ(acl_of(output), "");
    EXPECT_EQ(status_of(output).st_mode & 07777, 0600u);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, AccessControlList, testing::ValuesIn(both_programs()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// write_output in process: links at every part of the path, what the
// shared-directory rule allows, sockets, devices and FIFOs.

Bytes counting(std::size_t count, std::uint8_t first)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>(first + i);
    }
    return bytes;
}

bmp2cbm::Reason write_to(const fs::path& path, const Bytes& bytes)
{
    const std::span<const std::uint8_t> blocks[] = {bytes};
    return write_output(path.string(), blocks);
}

using bmp2cbm::Reason;

// Each link is followed relative to its own directory, absolute ones from
// the root, at the name and at directory parts, until the file they lead
// to, which is written; every link stays.
TEST(WriteOutput, FollowsChainsOfLinksEachFromItsOwnDirectory)
{
    ScratchDir scratch;
    fs::create_directories(scratch.path / "a" / "b");
    fs::create_directory(scratch.path / "store");
    write_bytes(scratch.path / "store" / "t.cbm", counting(10, 0));
    fs::create_symlink("a/b/one", scratch.path / "out.cbm");
    fs::create_symlink("../../store/two", scratch.path / "a" / "b" / "one");
    fs::create_symlink(scratch.path / "store" / "t.cbm", scratch.path / "store" / "two");
    fs::create_symlink("a/b", scratch.path / "ab");
    fs::create_symlink("../store", scratch.path / "a" / "up");
    ASSERT_EQ(write_to(scratch.path / "out.cbm", counting(6, 1)), Reason::ok);
    EXPECT_EQ(read_bytes(scratch.path / "store" / "t.cbm"), counting(6, 1));
    ASSERT_EQ(write_to(scratch.path / "ab" / "one", counting(7, 2)), Reason::ok);
    EXPECT_EQ(read_bytes(scratch.path / "store" / "t.cbm"), counting(7, 2));
    ASSERT_EQ(write_to(scratch.path / "ab" / ".." / "up" / "new.cbm", counting(3, 3)), Reason::ok);
    EXPECT_EQ(read_bytes(scratch.path / "store" / "new.cbm"), counting(3, 3));
    for (const char* link : {"out.cbm", "a/b/one", "store/two", "ab", "a/up"}) {
        EXPECT_TRUE(fs::is_symlink(scratch.path / link)) << link;
    }
    EXPECT_EQ(entries_of(scratch.path / "store"), (Names{"new.cbm", "t.cbm", "two"}));
}

// Links that lead to no file that can be written end the write and stay as
// they are: a loop, a chain longer than the limit, a link to a directory,
// one into a missing directory, a path through a file.
TEST(WriteOutput, RefusesLinksThatLeadNowhereWritable)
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
    write_bytes(scratch.path / "file", counting(2, 0));
    const Names entries = entries_of(scratch.path);
    EXPECT_EQ(write_to(scratch.path / "loop.a", counting(4, 0)), Reason::save_link_loop);
    EXPECT_EQ(write_to(scratch.path / "loop.a" / "x", counting(4, 0)), Reason::save_link_loop);
    EXPECT_EQ(write_to(scratch.path / "chain0", counting(4, 0)), Reason::save_link_loop);
    EXPECT_EQ(write_to(scratch.path / "to_dir", counting(4, 0)), Reason::save_is_directory);
    EXPECT_EQ(write_to(scratch.path / "to_missing", counting(4, 0)), Reason::save_create_failed);
    EXPECT_EQ(write_to(scratch.path / "dir/", counting(4, 0)), Reason::save_is_directory);
    EXPECT_EQ(write_to(scratch.path / "file" / "x", counting(4, 0)), Reason::save_create_failed);
    EXPECT_EQ(write_to(scratch.path / "file/", counting(4, 0)), Reason::save_create_failed);
    EXPECT_EQ(write_to("", counting(4, 0)), Reason::save_create_failed);
    EXPECT_EQ(entries_of(scratch.path), entries);
    EXPECT_TRUE(fs::is_empty(scratch.path / "dir"));
    // One link fewer than the limit is followed, to a name that is free.
    EXPECT_EQ(write_to(scratch.path / "chain1", counting(4, 0)), Reason::ok);
    EXPECT_EQ(read_bytes(scratch.path / ("chain" + std::to_string(max_output_links + 1))), counting(4, 0));
}

// In a shared directory the rule looks at the owner: another user's link
// (at the name or as a directory part), FIFO or file is refused, the
// process's own and the directory owner's are used.
TEST(WriteOutput, UsesOnlyOwnOrTheDirectoryOwnersEntriesInASharedDirectory)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root may give an entry to another owner";
    }
    ScratchDir scratch;
    const fs::path shared = scratch.path / "shared";
    fs::create_directory(shared);
    fs::create_directory(scratch.path / "store");
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    write_bytes(scratch.path / "store" / "target", counting(3, 0));
    fs::create_symlink(scratch.path / "store" / "target", shared / "link");
    fs::create_symlink(scratch.path / "store", shared / "sub");
    write_bytes(shared / "file", counting(3, 0));
    ASSERT_EQ(mkfifo((shared / "fifo").c_str(), 0666), 0);
    for (const char* name : {"link", "sub"}) {
        ASSERT_EQ(lchown((shared / name).c_str(), planter, planter), 0);
    }
    for (const char* name : {"file", "fifo"}) {
        ASSERT_EQ(chown((shared / name).c_str(), planter, planter), 0);
    }
    EXPECT_EQ(write_to(shared / "link", counting(8, 1)), Reason::save_link_not_followed);
    EXPECT_EQ(write_to(shared / "sub" / "target", counting(8, 1)), Reason::save_link_not_followed);
    EXPECT_EQ(write_to(shared / "sub" / "new", counting(8, 1)), Reason::save_link_not_followed);
    EXPECT_EQ(write_to(shared / "file", counting(8, 1)), Reason::save_shared_entry);
    EXPECT_EQ(write_to(shared / "fifo", counting(8, 1)), Reason::save_shared_entry);
    EXPECT_EQ(read_bytes(scratch.path / "store" / "target"), counting(3, 0));
    EXPECT_EQ(read_bytes(shared / "file"), counting(3, 0));
    EXPECT_EQ(entries_of(scratch.path / "store"), Names{"target"});
    // The directory's owner may put entries there for others.
    ASSERT_EQ(chown(shared.c_str(), planter, planter), 0);
    EXPECT_EQ(write_to(shared / "link", counting(5, 2)), Reason::ok);
    EXPECT_EQ(read_bytes(scratch.path / "store" / "target"), counting(5, 2));
    EXPECT_EQ(write_to(shared / "sub" / "new", counting(5, 2)), Reason::ok);
    EXPECT_EQ(write_to(shared / "file", counting(5, 2)), Reason::ok);
    EXPECT_EQ(read_bytes(shared / "file"), counting(5, 2));
    EXPECT_EQ(status_of(shared / "file").st_uid, planter);
    const int reader = open((shared / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(write_to(shared / "fifo", counting(5, 2)), Reason::ok);
    EXPECT_EQ(drain(reader), counting(5, 2));
    close(reader);
    EXPECT_EQ(entries_of(shared), (Names{"fifo", "file", "link", "sub"}));
}

// A socket is never connected to, nor replaced; a character device is
// written into as it is (a full one fails the write); a block device is
// refused.
TEST(WriteOutput, RefusesSocketsAndBlockDevicesAndWritesIntoCharacterDevices)
{
    ScratchDir scratch;
    const Listener listener(scratch.path / "socket");
    ASSERT_TRUE(listener.bound());
    EXPECT_EQ(write_to(scratch.path / "socket", counting(8, 0)), Reason::save_is_socket);
    EXPECT_FALSE(listener.connected());
    EXPECT_TRUE(fs::is_socket(scratch.path / "socket"));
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
    EXPECT_EQ(write_to(full, counting(8, 0)), Reason::save_write_failed);
    EXPECT_EQ(write_to(block, counting(8, 0)), Reason::save_block_device);
    EXPECT_TRUE(S_ISCHR(status_of(full, false).st_mode));
    EXPECT_TRUE(S_ISBLK(status_of(block, false).st_mode));
    EXPECT_EQ(entries_of(scratch.path), (Names{"block", "full", "socket"}));
}

// Without sync nothing is flushed, and the file lands all the same.
TEST(WriteOutput, LandsTheSameWithoutTheFlush)
{
    ScratchDir scratch;
    const Bytes bytes = counting(100, 7);
    const std::span<const std::uint8_t> blocks[] = {bytes};
    ASSERT_EQ(write_output((scratch.path / "new").string(), blocks, OutputSettings{false}), Reason::ok);
    write_bytes(scratch.path / "old", counting(3, 0));
    ASSERT_EQ(write_output((scratch.path / "old").string(), blocks, OutputSettings{false}), Reason::ok);
    EXPECT_EQ(read_bytes(scratch.path / "new"), bytes);
    EXPECT_EQ(read_bytes(scratch.path / "old"), bytes);
    EXPECT_EQ(entries_of(scratch.path), (Names{"new", "old"}));
}

// A run of outputs staged one by one shows nothing at their paths until it
// is put in place together; a replaced file keeps its mode, a FIFO with a
// reader is written at once, and a refused output fails alone.
TEST(WriteOutput, ARunOfOutputsIsPutInPlaceTogether)
{
    ScratchDir scratch;
    write_bytes(scratch.path / "old", counting(3, 0));
    ASSERT_EQ(chmod((scratch.path / "old").c_str(), 0640), 0);
    ASSERT_EQ(mkfifo((scratch.path / "fifo").c_str(), 0600), 0);
    const int reader = open((scratch.path / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    fs::create_directory(scratch.path / "sub");
    const std::vector<std::string> names{"new0", "old", "fifo", "sub/new1", "new2"};
    for (const bool sync : {true, false}) {
        std::vector<PendingOutput> outputs(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            const Bytes bytes = counting(10 + i, static_cast<std::uint8_t>(i + sync));
            const std::span<const std::uint8_t> blocks[] = {bytes};
            ASSERT_EQ(stage_output((scratch.path / names[i]).string(), blocks, outputs[i]), Reason::ok) << names[i];
        }
        EXPECT_EQ(drain(reader), counting(12, static_cast<std::uint8_t>(2 + sync)));
        if (sync) {
            EXPECT_EQ(entries_of(scratch.path), (Names{"fifo", "old", "sub"}));
            EXPECT_TRUE(fs::is_empty(scratch.path / "sub"));
            EXPECT_EQ(read_bytes(scratch.path / "old"), counting(3, 0));
        }
        ASSERT_EQ(put_outputs_in_place(outputs, OutputSettings{sync}), Reason::ok);
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] != "fifo") {
                EXPECT_EQ(read_bytes(scratch.path / names[i]), counting(10 + i, static_cast<std::uint8_t>(i + sync)));
            }
        }
        EXPECT_EQ(status_of(scratch.path / "old").st_mode & 07777, 0640u);
        EXPECT_TRUE(S_ISFIFO(status_of(scratch.path / "fifo", false).st_mode));
    }
    close(reader);
    PendingOutput refused;
    const Bytes bytes = counting(4, 0);
    const std::span<const std::uint8_t> blocks[] = {bytes};
    EXPECT_EQ(stage_output((scratch.path / "sub").string(), blocks, refused), Reason::save_is_directory);
    EXPECT_EQ(entries_of(scratch.path), (Names{"fifo", "new0", "new2", "old", "sub"}));
}

}  // namespace
