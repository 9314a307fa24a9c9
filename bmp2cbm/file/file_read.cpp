#include "bmp2cbm/file/file_read_internal.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace bmp2cbm {

namespace {

// What a file of unknown size (a pipe) is read in first; the block doubles
// while the file goes on.
constexpr std::size_t first_block = 64 * 1024;

// The bytes to make room for first: a regular file's size and one more
// (which shows its end), within the limit.
std::size_t first_room(int descriptor, std::size_t limit)
{
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        return std::min(first_block, limit);
    }
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    return size < limit ? static_cast<std::size_t>(size) + 1 : limit;
}

Reason read_all(int descriptor, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    std::size_t held = 0;
    bytes.resize(first_room(descriptor, limit));
    for (;;) {
        if (held == bytes.size()) {
            if (held == limit) {
                return Reason::ok;
            }
            bytes.resize(std::min(limit, held * 2));
        }
        const ssize_t got = read(descriptor, bytes.data() + held, bytes.size() - held);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            bytes.clear();
            return Reason::read_failed;
        }
        if (got == 0) {
            bytes.resize(held);
            return Reason::ok;
        }
        held += static_cast<std::size_t>(got);
    }
}

}  // namespace

Reason read_descriptor(int descriptor, std::size_t extent, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    try {
        return read_all(descriptor, extent + 1, bytes);
    } catch (const std::bad_alloc&) {
        bytes = {};
        return Reason::no_memory;
    }
}

Reason read_file(const std::string& path, std::size_t extent, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return Reason::open_failed;
    }
    const Reason read = read_descriptor(descriptor, extent, bytes);
    close(descriptor);
    return read;
}

}  // namespace bmp2cbm
