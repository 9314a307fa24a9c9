#include <fcntl.h>
#include <filesystem>
#include <new>
#include <unistd.h>

#include "bmp2cbm/file/file_read_internal.h"

namespace bmp2cbm {

namespace {

constexpr std::size_t first_read_size = 64 * 1024;

}  // namespace

InputFile open_input_file(const std::string& path)
{
    InputFile file(std::fopen(path.c_str(), "rb"));
    if (file) {
        std::setvbuf(file.get(), nullptr, _IONBF, 0);
    }
    return file;
}

InputFile open_input_descriptor(int descriptor)
{
    const int duplicate = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (duplicate < 0) {
        return InputFile();
    }
    InputFile file(fdopen(duplicate, "rb"));
    if (!file) {
        close(duplicate);
        return file;
    }
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    return file;
}

Reason read_more(std::FILE* file, FileBytes& bytes, std::size_t count, bool& end_of_file)
{
    const std::size_t held = bytes.size();
    try {
        // The new bytes stay unset until fread fills them; those it does not
        // fill are cut off again below.
        bytes.resize(held + count);
    } catch (const std::bad_alloc&) {
        return Reason::no_memory;
    }
    const std::size_t got = std::fread(bytes.data() + held, 1, count, file);
    bytes.resize(held + got);
    if (std::ferror(file)) {
        return Reason::read_failed;
    }
    end_of_file = got < count;
    return Reason::ok;
}

std::size_t first_read_for(const std::string& path, std::size_t max_extent)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size < max_extent) {
        return static_cast<std::size_t>(size) + 1;
    }
    return std::min(first_read_size, max_extent);
}

Reason read_file(const std::string& path, std::size_t extent, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    const InputFile file = open_input_file(path);
    if (!file) {
        return Reason::open_failed;
    }
    std::size_t count = extent;
    try {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        // One byte more than a known size shows the end of the file.
        if (!error && size < extent) {
            count = static_cast<std::size_t>(size) + 1;
        }
        bytes.resize(count);
    } catch (const std::bad_alloc&) {
        return Reason::no_memory;
    }
    const std::size_t got = std::fread(bytes.data(), 1, count, file.get());
    bytes.resize(got);
    return std::ferror(file.get()) ? Reason::read_failed : Reason::ok;
}

}  // namespace bmp2cbm
