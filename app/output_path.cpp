#include "app/output_path.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using namespace bmp2cbm;

namespace {

constexpr mode_t permission_bits = S_IRWXU | S_IRWXG | S_IRWXO;
constexpr const char access_acl[] = "system.posix_acl_access";

// A directory opened only to work relative to it: no read right is needed.
constexpr int directory_flags = O_PATH | O_DIRECTORY | O_CLOEXEC;

OutputEntry entry_of(mode_t mode)
{
    if (S_ISREG(mode)) {
        return OutputEntry::regular_file;
    }
    if (S_ISFIFO(mode) || S_ISCHR(mode)) {
        return OutputEntry::stream;
    }
    if (S_ISSOCK(mode)) {
        return OutputEntry::socket;
    }
    return S_ISDIR(mode) ? OutputEntry::directory : OutputEntry::block_device;
}

bool is_shared(const struct stat& directory)
{
    return S_ISDIR(directory.st_mode) && (directory.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
}

// The kernel's rule for shared directories: an entry there is another
// user's to follow or open unless it is the process's or the directory owner's.
bool may_use(const struct stat& directory, const struct stat& entry)
{
    return !is_shared(directory) || entry.st_uid == geteuid() || entry.st_uid == directory.st_uid;
}

// The target of the link name in directory, or "" when it cannot be read.
std::string link_target(int directory, const std::string& name)
{
    std::array<char, PATH_MAX> target;
    const ssize_t length = readlinkat(directory, name.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) == target.size()) {
        return {};
    }
    return std::string(target.data(), static_cast<std::size_t>(length));
}

// The parts of a path, in order; a '/' at its end stands as a last ".",
// so that only a directory can stand there.
std::vector<std::string> parts_of(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) {
            parts.push_back(path.substr(start, slash - start));
        }
        start = slash + 1;
    }
    if (!path.empty() && path.back() == '/') {
        parts.emplace_back(".");
    }
    return parts;
}

// Puts the parts of a link's target before the parts still to walk; an
// absolute target starts again at the root.
Reason follow_link(OutputPlace& place, std::vector<std::string>& to_walk)
{
    const std::string target = link_target(place.directory.get(), place.name);
    if (target.empty()) {
        return Reason::save_create_failed;
    }
    if (target.front() == '/') {
        place.directory = Descriptor(open("/", directory_flags));
    }
    std::vector<std::string> parts = parts_of(target);
    to_walk.insert(to_walk.begin(), parts.begin(), parts.end());
    return place.directory.get() >= 0 ? Reason::ok : Reason::save_create_failed;
}

// Steps into the directory place.name of place.directory, which must still
// be the directory place.status says.
Reason enter_directory(OutputPlace& place)
{
    Descriptor next(openat(place.directory.get(), place.name.c_str(), directory_flags | O_NOFOLLOW));
    struct stat opened {};
    if (next.get() < 0 || fstat(next.get(), &opened) != 0 || opened.st_dev != place.status.st_dev ||
        opened.st_ino != place.status.st_ino) {
        return Reason::save_create_failed;
    }
    place.directory = std::move(next);
    return Reason::ok;
}

Reason walk(const std::string& path, OutputPlace& place)
{
    std::vector<std::string> to_walk = parts_of(path);
    if (to_walk.empty()) {
        return Reason::save_create_failed;
    }
    place.directory = Descriptor(open(path.front() == '/' ? "/" : ".", directory_flags));
    int links = 0;
    while (place.directory.get() >= 0) {
        place.name = to_walk.front();
        to_walk.erase(to_walk.begin());
        const bool last = to_walk.empty();
        if (fstat(place.directory.get(), &place.holder) != 0) {
            return Reason::save_create_failed;
        }
        if (fstatat(place.directory.get(), place.name.c_str(), &place.status, AT_SYMLINK_NOFOLLOW) != 0) {
            place.entry = OutputEntry::none;
            return last && errno == ENOENT ? Reason::ok : Reason::save_create_failed;
        }
        if (S_ISLNK(place.status.st_mode)) {
            if (!may_use(place.holder, place.status)) {
                return Reason::save_link_not_followed;
            }
            if (++links > max_output_links) {
                return Reason::save_link_loop;
            }
            if (const Reason followed = follow_link(place, to_walk); followed != Reason::ok) {
                return followed;
            }
            continue;
        }
        if (last) {
            place.entry = entry_of(place.status.st_mode);
            return Reason::ok;
        }
        if (!S_ISDIR(place.status.st_mode)) {
            return Reason::save_create_failed;
        }
        if (const Reason entered = enter_directory(place); entered != Reason::ok) {
            return entered;
        }
    }
    return Reason::save_create_failed;
}

// The access control list of the file open (as O_PATH) as old: through its
// /proc/self/fd entry, which needs no right to read the file. Empty when it
// has none; false when it cannot be read.
bool read_acl(int old, std::vector<char>& acl)
{
    std::array<char, 32> entry{};
    std::snprintf(entry.data(), entry.size(), "/proc/self/fd/%d", old);
    for (;;) {
        const ssize_t size = getxattr(entry.data(), access_acl, nullptr, 0);
        if (size < 0) {
            acl.clear();
            return errno == ENODATA || errno == ENOTSUP;
        }
        acl.resize(static_cast<std::size_t>(size));
        const ssize_t got = getxattr(entry.data(), access_acl, acl.data(), acl.size());
        if (got >= 0) {
            acl.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) {
            return false;
        }
    }
}

// The old file's access control list (or none, as it had none: not one the
// directory's default gave), owner and group where the process may (the
// group alone where it may change only that), then its permission bits.
bool take_over_attributes(int file, const struct stat& old, const std::vector<char>& acl)
{
    if (acl.empty()) {
        if (fremovexattr(file, access_acl) != 0 && errno != ENODATA && errno != ENOTSUP) {
            return false;
        }
    } else if (fsetxattr(file, access_acl, acl.data(), acl.size(), 0) != 0) {
        return false;
    }
    if (fchown(file, old.st_uid, old.st_gid) != 0) {
        [[maybe_unused]] const int ignored = fchown(file, static_cast<uid_t>(-1), old.st_gid);
    }
    return fchmod(file, old.st_mode & permission_bits) == 0;
}

// Writes blocks into a staged file in the place's directory, which takes
// over the attributes of old (the file it is to replace), or nullptr.
Reason stage_in_place(const OutputPlace& place, const struct stat* old,
                      std::span<const std::span<const std::uint8_t>> blocks, StagedWrite& write)
{
    std::vector<char> acl;
    if (old != nullptr) {
        const Descriptor old_file(openat(place.directory.get(), place.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat opened {};
        if (old_file.get() < 0 || fstat(old_file.get(), &opened) != 0 || opened.st_dev != old->st_dev ||
            opened.st_ino != old->st_ino) {
            return Reason::save_replace_failed;
        }
        if (!read_acl(old_file.get(), acl)) {
            return Reason::save_acl_not_kept;
        }
    }
    // A file that takes another's attributes starts private, so that it is
    // never more open than the old one.
    if (const Reason made = stage_file(place.directory.get(), old != nullptr ? S_IRUSR | S_IWUSR : 0666, write.staged);
        made != Reason::ok) {
        return made;
    }
    if (write_all(write.staged.file.get(), blocks) != Reason::ok) {
        discard_file(write.staged);
        return Reason::save_write_failed;
    }
    if (old != nullptr && !take_over_attributes(write.staged.file.get(), *old, acl)) {
        discard_file(write.staged);
        return Reason::save_acl_not_kept;
    }
    write.name = place.name;
    write.placing = old != nullptr ? Placing::replace : Placing::create;
    return Reason::ok;
}

// Opens a FIFO or character device for writing, as the shell does. The
// check of what was opened keeps a file put there meanwhile from being
// written into in place.
Reason write_stream(const OutputPlace& place, std::span<const std::span<const std::uint8_t>> blocks)
{
    Descriptor stream(openat(place.directory.get(), place.name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
    struct stat opened {};
    if (stream.get() < 0 || fstat(stream.get(), &opened) != 0 || opened.st_dev != place.status.st_dev ||
        opened.st_ino != place.status.st_ino) {
        return Reason::save_open_failed;
    }
    const Reason written = write_all(stream.get(), blocks);
    const bool closed = close(stream.release()) == 0;
    return written == Reason::ok && closed ? Reason::ok : Reason::save_write_failed;
}

}  // namespace

Reason find_output_place(const std::string& path, OutputPlace& place)
{
    try {
        return walk(path, place);
    } catch (const std::bad_alloc&) {
        return Reason::no_memory;
    }
}

bool may_use_entry(const OutputPlace& place) { return may_use(place.holder, place.status); }

Reason stage_output(const std::string& path, std::span<const std::span<const std::uint8_t>> blocks,
                    PendingOutput& pending)
{
    pending = PendingOutput{};
    OutputPlace place;
    if (const Reason found = find_output_place(path, place); found != Reason::ok) {
        return found;
    }
    switch (place.entry) {
    case OutputEntry::none: break;
    case OutputEntry::socket: return Reason::save_is_socket;
    case OutputEntry::directory: return Reason::save_is_directory;
    case OutputEntry::block_device: return Reason::save_block_device;
    case OutputEntry::regular_file:
    case OutputEntry::stream: break;
    }
    if (place.entry != OutputEntry::none && !may_use_entry(place)) {
        return Reason::save_shared_entry;
    }
    try {
        if (place.entry == OutputEntry::stream) {
            return write_stream(place, blocks);
        }
        const Reason staged = stage_in_place(
            place, place.entry == OutputEntry::regular_file ? &place.status : nullptr, blocks, pending.write);
        pending.directory = std::move(place.directory);
        return staged;
    } catch (const std::bad_alloc&) {
        return Reason::no_memory;
    }
}

Reason put_outputs_in_place(std::span<PendingOutput> outputs, const OutputSettings& settings)
{
    std::vector<StagedWrite> writes;
    std::vector<std::size_t> staged_at;
    writes.reserve(outputs.size());
    for (std::size_t at = 0; at < outputs.size(); ++at) {
        if (outputs[at].write.staged.file.get() >= 0) {
            writes.push_back(std::move(outputs[at].write));
            staged_at.push_back(at);
        }
    }
    const Reason placed = place_files(writes, settings.sync);
    for (std::size_t i = 0; i < writes.size(); ++i) {
        outputs[staged_at[i]].write = std::move(writes[i]);
    }
    return placed;
}

Reason write_output(const std::string& path, std::span<const std::span<const std::uint8_t>> blocks,
                    const OutputSettings& settings)
{
    PendingOutput pending;
    if (const Reason staged = stage_output(path, blocks, pending); staged != Reason::ok) {
        return staged;
    }
    if (pending.write.staged.file.get() < 0) {
        return Reason::ok;  // written through into a FIFO or device
    }
    return place_file(pending.write.staged, pending.write.name, pending.write.placing, settings.sync);
}
