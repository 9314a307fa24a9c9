// What stands at the output path, and what becomes of it, for both
// programs: nothing, regular files of several modes, links, a FIFO with a
// reader, a null device, a directory; and an output path close to the
// system's length limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <tuple>
#include <unistd.h>

#include "support/both_programs.h"
#include "support/bytes.h"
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

}  // namespace
