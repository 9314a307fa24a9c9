#include "bmp2cbm/file/file_write_internal.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <new>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace bmp2cbm {

namespace {

constexpr mode_t permission_bits = S_IRWXU | S_IRWXG | S_IRWXO;

TemporaryWatch temporary_watch;

void tell_named(int directory, const std::string& name)
{
    if (temporary_watch.named != nullptr) {
        temporary_watch.named(directory, name.c_str());
    }
}

void tell_unnamed(int directory, const std::string& name)
{
    if (temporary_watch.unnamed != nullptr) {
        temporary_watch.unnamed(directory, name.c_str());
    }
}

// A random hidden name: ".partial-" and 16 hex digits.
std::string temporary_name(std::random_device& entropy)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string name = ".partial-";
    std::uint64_t bits = (std::uint64_t{entropy()} << 32) | entropy();
    for (int digit = 0; digit < 16; ++digit) {
        name += hex[bits & 15];
        bits >>= 4;
    }
    return name;
}

// Runs make(name) with fresh random names until it succeeds or fails other
// than by the name being taken; the name is told to the watch before make
// may create it, and untold when it failed.
template <typename Make>
bool with_fresh_name(int directory, std::string& name, Make make)
{
    static constexpr int attempts = 16;
    try {
        std::random_device entropy;
        for (int attempt = 0; attempt < attempts; ++attempt) {
            name = temporary_name(entropy);
            tell_named(directory, name);
            if (make(name)) {
                return true;
            }
            const int error = errno;
            tell_unnamed(directory, name);
            if (error != EEXIST) {
                return false;
            }
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // No source of randomness; nothing was created.
    }
    name.clear();
    return false;
}

// Whether open's failure with O_TMPFILE means the file system (or kernel)
// has no unnamed files, rather than that the directory refuses new files.
bool no_unnamed_files(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// Links the unnamed file open as file to name in directory: through its
// /proc/self/fd entry, or where /proc is missing by AT_EMPTY_PATH (which
// needs a privilege).
bool link_unnamed(int file, int directory, const std::string& name)
{
    std::array<char, 32> entry{};
    std::snprintf(entry.data(), entry.size(), "/proc/self/fd/%d", file);
    if (linkat(AT_FDCWD, entry.data(), directory, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    return linkat(file, "", directory, name.c_str(), AT_EMPTY_PATH) == 0;
}

// Gives the staged file a name of its own in its directory (an unnamed one
// a fresh temporary name), so that it can be renamed.
bool give_temporary_name(StagedFile& staged)
{
    if (!staged.temporary.empty()) {
        return true;
    }
    return with_fresh_name(staged.directory, staged.temporary,
                           [&](const std::string& name) { return link_unnamed(staged.file.get(), staged.directory, name); });
}

// The renaming or linking, the flushes left out.
Reason put_at_name(StagedFile& staged, const std::string& name, Placing placing)
{
    if (placing != Placing::replace && staged.temporary.empty()) {
        if (link_unnamed(staged.file.get(), staged.directory, name)) {
            return Reason::ok;
        }
        if (placing == Placing::only_if_free || errno != EEXIST) {
            return Reason::save_replace_failed;
        }
    }
    if (placing == Placing::only_if_free) {
        const bool linked = linkat(staged.directory, staged.temporary.c_str(), staged.directory, name.c_str(), 0) == 0;
        return linked ? Reason::ok : Reason::save_replace_failed;
    }
    if (!give_temporary_name(staged)) {
        return Reason::save_replace_failed;
    }
    const bool renamed = renameat(staged.directory, staged.temporary.c_str(), staged.directory, name.c_str()) == 0;
    if (renamed) {
        tell_unnamed(staged.directory, staged.temporary);
        staged.temporary.clear();
    }
    return renamed ? Reason::ok : Reason::save_replace_failed;
}

bool flush(int descriptor) { return fsync(descriptor) == 0; }

// Flushes a directory's entries. The directory is held open only as a
// path (for work relative to it), so it is opened again to be flushed; one
// the process may not read cannot be, and is left to the system.
bool flush_directory(int directory)
{
    const Descriptor readable(openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable.get() < 0) {
        return errno == EACCES;
    }
    return fsync(readable.get()) == 0;
}

// The part of path before its last '/', opened as a directory, and the name after it.
Reason open_parent(const std::string& path, Descriptor& directory, std::string& name)
{
    const std::size_t slash = path.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    directory = Descriptor(open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0) {
        return Reason::save_create_failed;
    }
    return name.empty() || name == "." || name == ".." ? Reason::save_is_directory : Reason::ok;
}

}  // namespace

Descriptor::~Descriptor()
{
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    if (this != &other) {
        Descriptor gone(release());
        descriptor_ = other.release();
    }
    return *this;
}

int Descriptor::release() noexcept
{
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
}

void watch_temporaries(TemporaryWatch watch) { temporary_watch = watch; }

Reason write_all(int descriptor, std::span<const std::span<const std::uint8_t>> blocks)
{
    for (const std::span<const std::uint8_t> block : blocks) {
        std::size_t done = 0;
        while (done < block.size()) {
            const ssize_t wrote = write(descriptor, block.data() + done, block.size() - done);
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            if (wrote <= 0) {
                return Reason::save_write_failed;
            }
            done += static_cast<std::size_t>(wrote);
        }
    }
    return Reason::ok;
}

Reason stage_file(int directory, mode_t mode, StagedFile& staged, Staging staging)
{
    staged = StagedFile{};
    staged.directory = directory;
    if (staging == Staging::unnamed_where_possible) {
        staged.file = Descriptor(openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (staged.file.get() >= 0) {
            return Reason::ok;
        }
        if (!no_unnamed_files(errno)) {
            return Reason::save_create_failed;
        }
    }
    const bool made = with_fresh_name(directory, staged.temporary, [&](const std::string& name) {
        staged.file = Descriptor(openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
        return staged.file.get() >= 0;
    });
    return made ? Reason::ok : Reason::save_create_failed;
}

void discard_file(StagedFile& staged)
{
    staged.file = Descriptor();
    if (!staged.temporary.empty()) {
        unlinkat(staged.directory, staged.temporary.c_str(), 0);
        tell_unnamed(staged.directory, staged.temporary);
        staged.temporary.clear();
    }
}

Reason place_file(StagedFile& staged, const std::string& name, Placing placing, bool sync)
{
    if (sync && !flush(staged.file.get())) {
        discard_file(staged);
        return Reason::save_write_failed;
    }
    Reason placed = put_at_name(staged, name, placing);
    const bool closed = close(staged.file.release()) == 0;
    discard_file(staged);
    if (placed == Reason::ok && !closed) {
        placed = Reason::save_write_failed;
    }
    if (placed == Reason::ok && sync && !flush_directory(staged.directory)) {
        placed = Reason::save_write_failed;
    }
    return placed;
}

Reason place_files(std::span<StagedWrite> writes, bool sync)
{
    if (sync) {
        std::vector<dev_t> synced;
        for (StagedWrite& write : writes) {
            struct stat status {};
            if (fstat(write.staged.file.get(), &status) != 0) {
                write.outcome = Reason::save_write_failed;
                continue;
            }
            if (std::find(synced.begin(), synced.end(), status.st_dev) != synced.end()) {
                continue;
            }
            if (syncfs(write.staged.file.get()) != 0) {
                write.outcome = Reason::save_write_failed;
                continue;
            }
            synced.push_back(status.st_dev);
        }
    }
    std::vector<int> directories;
    Reason first = Reason::ok;
    for (StagedWrite& write : writes) {
        if (write.outcome == Reason::ok) {
            write.outcome = place_file(write.staged, write.name, write.placing, false);
        } else {
            discard_file(write.staged);
        }
        if (write.outcome == Reason::ok && std::find(directories.begin(), directories.end(), write.staged.directory) == directories.end()) {
            directories.push_back(write.staged.directory);
        }
        if (first == Reason::ok) {
            first = write.outcome;
        }
    }
    if (sync) {
        for (const int directory : directories) {
            if (!flush_directory(directory) && first == Reason::ok) {
                first = Reason::save_write_failed;
            }
        }
    }
    return first;
}

Reason write_file(const std::string& path, std::span<const std::span<const std::uint8_t>> blocks, bool sync)
{
    try {
        Descriptor directory;
        std::string name;
        if (const Reason opened = open_parent(path, directory, name); opened != Reason::ok) {
            return opened;
        }
        struct stat old {};
        const bool exists = fstatat(directory.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
        if (!exists && errno != ENOENT) {
            return Reason::save_create_failed;
        }
        if (exists && S_ISDIR(old.st_mode)) {
            return Reason::save_is_directory;
        }
        if (exists && !S_ISREG(old.st_mode)) {
            return Reason::save_not_regular;
        }
        StagedFile staged;
        // A file that takes another's permissions starts private, so that
        // it is never more open than the old one.
        if (const Reason made = stage_file(directory.get(), exists ? S_IRUSR | S_IWUSR : 0666, staged); made != Reason::ok) {
            return made;
        }
        const bool written = write_all(staged.file.get(), blocks) == Reason::ok &&
                             (!exists || fchmod(staged.file.get(), old.st_mode & permission_bits) == 0);
        if (!written) {
            discard_file(staged);
            return Reason::save_write_failed;
        }
        return place_file(staged, name, exists ? Placing::replace : Placing::create, sync);
    } catch (const std::bad_alloc&) {
        return Reason::no_memory;
    }
}

Reason write_file(const std::string& path, std::span<const std::uint8_t> bytes, bool sync)
{
    const std::span<const std::uint8_t> blocks[] = {bytes};
    return write_file(path, blocks, sync);
}

}  // namespace bmp2cbm
