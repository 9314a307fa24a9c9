// Whether two paths name one file, so that an output never replaces its input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "app/same_file.h"
#include "support/bytes.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// One set of files serves every row of the table. Equal text counts as one file even where nothing
// exists, while two different missing names do not, and equal contents never make two files one.
TEST(NamesSameFile, TellsOneFileFromAnother)
{
    ScratchDir scratch;
    const fs::path file = scratch.path / "in.cbm";
    const fs::path twin = scratch.path / "twin.cbm";  // the same bytes in a file of its own
    write_bytes(file, Bytes{0x63, 1, 2, 3});
    write_bytes(twin, Bytes{0x63, 1, 2, 3});
    fs::create_hard_link(file, scratch.path / "hard.cbm");
    fs::create_symlink(file, scratch.path / "soft.cbm");
    // The directory has to exist for sub/.././in.cbm to lead to in.cbm, since the system enters
    // sub before it follows the "..".
    fs::create_directory(scratch.path / "sub");

    struct Case {
        const char* name;
        fs::path a, b;
        bool same;
    };
    const std::vector<Case> cases{
        {"the same text", file, file, true},
        {"the same text of a missing file", scratch.path / "missing", scratch.path / "missing", true},
        {"a hard link", file, scratch.path / "hard.cbm", true},
        {"a symbolic link", scratch.path / "soft.cbm", file, true},
        {"another spelling", file, scratch.path / "sub" / ".." / "." / "in.cbm", true},
        {"files with equal bytes", file, twin, false},
        {"a file and a missing one", file, scratch.path / "missing", false},
        {"a missing file and a file", scratch.path / "missing", file, false},
        {"two missing files", scratch.path / "missing", scratch.path / "gone", false},
        {"a file and its directory", file, scratch.path, false},
    };
    for (const Case& c : cases) {
        // EXPECT lets the remaining rows run after a mismatch, and the row's name tells which one
        // failed.
        EXPECT_EQ(names_same_file(c.a.string(), c.b.string()), c.same) << c.name;
    }
}

// Two descriptors are one file only when both are one regular file: a
// terminal or a pipe read and written is no input overwritten.
TEST(DescriptorsNameOneFile, OnlyForOneRegularFile)
{
    ScratchDir scratch;
    write_bytes(scratch.path / "in.cbm", Bytes{0x63, 1});
    write_bytes(scratch.path / "other.cbm", Bytes{0x63, 1});
    fs::create_hard_link(scratch.path / "in.cbm", scratch.path / "hard.cbm");
    const int in = open((scratch.path / "in.cbm").c_str(), O_RDONLY | O_CLOEXEC);
    // Opened through the hard link, so the two descriptors differ in number, name and access mode
    // and share just the file itself.
    const int appending = open((scratch.path / "hard.cbm").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const int other = open((scratch.path / "other.cbm").c_str(), O_WRONLY | O_CLOEXEC);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    int ends[2];
    // Fatal on failure, because ends would hold no usable descriptors for the checks and the
    // closing loop below.
    ASSERT_EQ(pipe(ends), 0);
    EXPECT_TRUE(descriptors_name_one_file(in, appending));
    EXPECT_FALSE(descriptors_name_one_file(in, other));
    // The same descriptor on both sides still gives false for a device, and the next line shows it
    // for a pipe, so equal numbers alone do not decide the answer.
    EXPECT_FALSE(descriptors_name_one_file(null, null));
    EXPECT_FALSE(descriptors_name_one_file(ends[0], ends[0]));
    // No open file has the descriptor -1, so the answer must be false.
    EXPECT_FALSE(descriptors_name_one_file(in, -1));
    for (const int descriptor : {in, appending, other, null, ends[0], ends[1]}) {
        close(descriptor);
    }
}

}  // namespace
