#include <array>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <new>
#include <random>
#include <utility>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "bmp2cbm/file/file_write_internal.h"
#include "bmp2cbm/file/output_place_internal.h"
#include "bmp2cbm/file/pending_temporary_internal.h"

namespace bmp2cbm {

namespace {

constexpr mode_t permission_bits = S_IRWXU | S_IRWXG | S_IRWXO;

// A random hidden name: ".partial-" and 16 hex digits, 64 bits straight
// from the random device (a handful of names needs no generator of its own).
std::array<char, pending_temporary_name_size> temporary_name(std::random_device& entropy)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::array<char, pending_temporary_name_size> name{".partial-"};
    std::uint64_t bits = (std::uint64_t{entropy()} << 32) | entropy();
    for (std::size_t at = 9; at < 9 + 16; ++at) {
        name[at] = hex[bits & 15];
        bits >>= 4;
    }
    return name;
}

// A temporary file, created in a directory and recorded while it exists.
struct Temporary {
    int directory = -1;
    std::array<char, pending_temporary_name_size> name{};
    int record = -1;
    Descriptor file;
};

// Creates a new, empty temporary file in directory with mode (less the
// umask). Exclusive creation makes concurrent runs safe. It is recorded
// before it is created, so that a signal never finds it unrecorded.
bool create_temporary(int directory, mode_t mode, Temporary& temporary)
{
    static constexpr int attempts = 16;
    temporary.directory = directory;
    try {
        std::random_device entropy;
        for (int attempt = 0; attempt < attempts; ++attempt) {
            temporary.name = temporary_name(entropy);
            temporary.record = record_temporary(directory, temporary.name.data());
            temporary.file = Descriptor(
                openat(directory, temporary.name.data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
            if (temporary.file.get() >= 0) {
                return true;
            }
            const int error = errno;
            forget_temporary(temporary.record);
            temporary.record = -1;
            if (error != EEXIST) {
                return false;
            }
        }
    } catch (const std::exception&) {
        // std::random_device found no source of randomness; nothing was created.
    }
    return false;
}

void remove_temporary(Temporary& temporary)
{
    temporary.file = Descriptor();
    unlinkat(temporary.directory, temporary.name.data(), 0);
    forget_temporary(temporary.record);
}

// The old file's owner and group where the process may (the group alone
// where it may change only that), then its permission bits.
void take_over_ownership(int file, const struct stat& old)
{
    if (fchown(file, old.st_uid, old.st_gid) != 0) {
        [[maybe_unused]] const int ignored = fchown(file, static_cast<uid_t>(-1), old.st_gid);
    }
    [[maybe_unused]] const int ignored = fchmod(file, old.st_mode & permission_bits);
}

// Writes blocks to a temporary file beside the place's name and renames it
// there; old is the file it replaces, or nullptr.
Reason replace_through_temporary(const OutputPlace& place, const struct stat* old,
                                 std::span<const std::span<const std::uint8_t>> blocks)
{
    Temporary temporary;
    // A file that takes another's permissions starts private, so that it
    // is never more open than the old one.
    if (!create_temporary(place.directory.get(), old != nullptr ? S_IRUSR | S_IWUSR : 0666, temporary)) {
        return Reason::save_create_failed;
    }
    if (old != nullptr) {
        take_over_ownership(temporary.file.get(), *old);
    }
    const Reason written = write_blocks_to(temporary.file.get(), blocks);
    const bool closed = close(temporary.file.release()) == 0;
    if (written != Reason::ok || !closed) {
        remove_temporary(temporary);
        return Reason::save_write_failed;
    }
    if (renameat(place.directory.get(), temporary.name.data(), place.directory.get(), place.name.c_str()) != 0) {
        remove_temporary(temporary);
        return Reason::save_replace_failed;
    }
    forget_temporary(temporary.record);
    return Reason::ok;
}

// Opens a FIFO or character device for writing. O_NOFOLLOW, and the check
// of what was opened, keep a file put there meanwhile from being written
// into in place.
Descriptor open_stream(const OutputPlace& place)
{
    Descriptor stream(
        openat(place.directory.get(), place.name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
    struct stat opened {};
    const bool is_stream = stream.get() >= 0 && fstat(stream.get(), &opened) == 0 &&
                           (S_ISFIFO(opened.st_mode) || S_ISCHR(opened.st_mode));
    return is_stream ? std::move(stream) : Descriptor();
}

// Connects a stream socket to the Unix-domain socket at the place. Its
// address is the socket's own entry reached through /proc/self/fd, which
// always fits in an address, whatever the length of the path.
Descriptor connect_socket(const OutputPlace& place)
{
#ifdef O_PATH
    const Descriptor entry(openat(place.directory.get(), place.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (entry.get() < 0) {
        return Descriptor();
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d", entry.get());
    Descriptor socket_descriptor(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket_descriptor.get() < 0 ||
        connect(socket_descriptor.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return Descriptor();
    }
    return socket_descriptor;
#else
    (void)place;
    return Descriptor();
#endif
}

Reason write_through(Descriptor target, std::span<const std::span<const std::uint8_t>> blocks)
{
    if (target.get() < 0) {
        return Reason::save_open_failed;
    }
    const Reason written = write_blocks_to(target.get(), blocks);
    const bool closed = close(target.release()) == 0;
    return written == Reason::ok && closed ? Reason::ok : Reason::save_write_failed;
}

}  // namespace

Reason write_blocks_to(int descriptor, std::span<const std::span<const std::uint8_t>> blocks)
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

Reason write_file_replacing(const std::string& path, std::span<const std::span<const std::uint8_t>> blocks)
{
    OutputPlace place;
    if (const Reason found = find_output_place(path, place); found != Reason::ok) {
        return found;
    }
    switch (place.entry) {
    case OutputEntry::none: return replace_through_temporary(place, nullptr, blocks);
    case OutputEntry::regular_file: return replace_through_temporary(place, &place.status, blocks);
    case OutputEntry::stream: return write_through(open_stream(place), blocks);
    case OutputEntry::socket: return write_through(connect_socket(place), blocks);
    case OutputEntry::directory: return Reason::save_is_directory;
    case OutputEntry::block_device: return Reason::save_block_device;
    }
    return Reason::save_create_failed;
}

Reason write_file_replacing(const std::string& path, std::span<const std::uint8_t> bytes)
{
    const std::span<const std::uint8_t> blocks[] = {bytes};
    return write_file_replacing(path, blocks);
}

}  // namespace bmp2cbm
