#include <array>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <new>
#include <unistd.h>

#include "bmp2cbm/file/output_place_internal.h"

namespace bmp2cbm {

namespace {

// A directory opened only to work relative to it: no read right is needed.
#ifdef O_PATH
constexpr int directory_flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int directory_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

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

// The rule the kernel keeps for the links it follows itself (Linux's
// protected_symlinks): a link in a directory that is sticky and writable by
// all, as /tmp, is followed only when it belongs to the process or to the
// directory's owner, so that nobody can plant one that sends another user's
// output elsewhere.
bool may_follow(int directory, const struct stat& link)
{
    struct stat holder {};
    if (fstat(directory, &holder) != 0) {
        return false;
    }
    const bool shared = (holder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || link.st_uid == geteuid() || link.st_uid == holder.st_uid;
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

Reason find_output_place(const std::string& path, OutputPlace& place)
{
    try {
        // Each step looks up path relative to base: the working directory
        // first, then the directory of the link that led there.
        Descriptor base;
        std::string looked_up = path;
        for (int links = 0; links <= max_output_links; ++links) {
            const int base_descriptor = base.get() >= 0 ? base.get() : AT_FDCWD;
            const std::size_t slash = looked_up.rfind('/');
            const std::string directory_part =
                slash == std::string::npos ? std::string(".") : looked_up.substr(0, slash + 1);
            place.name = slash == std::string::npos ? looked_up : looked_up.substr(slash + 1);
            if (place.name.empty()) {
                // A path that ends in '/' names a directory, or nothing that can be written.
                place.directory = Descriptor(openat(base_descriptor, looked_up.empty() ? "" : looked_up.c_str(),
                                                    directory_flags));
                place.entry = OutputEntry::directory;
                return place.directory.get() >= 0 ? Reason::ok : Reason::save_create_failed;
            }
            place.directory = Descriptor(openat(base_descriptor, directory_part.c_str(), directory_flags));
            if (place.directory.get() < 0) {
                return Reason::save_create_failed;
            }
            if (fstatat(place.directory.get(), place.name.c_str(), &place.status, AT_SYMLINK_NOFOLLOW) != 0) {
                place.entry = OutputEntry::none;
                return errno == ENOENT ? Reason::ok : Reason::save_create_failed;
            }
            if (!S_ISLNK(place.status.st_mode)) {
                place.entry = entry_of(place.status.st_mode);
                return Reason::ok;
            }
            if (!may_follow(place.directory.get(), place.status)) {
                return Reason::save_link_not_followed;
            }
            looked_up = link_target(place.directory.get(), place.name);
            if (looked_up.empty()) {
                return Reason::save_create_failed;
            }
            base = std::move(place.directory);
        }
        return Reason::save_link_loop;
    } catch (const std::bad_alloc&) {
        return Reason::no_memory;
    }
}

}  // namespace bmp2cbm
