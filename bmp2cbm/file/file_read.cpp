#include "bmp2cbm/file/file_read_internal.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <exception>
#include <filesystem>
#include <new>
#include <random>

namespace bmp2cbm {

InputFile open_input_file(const std::string& path)
{
    InputFile file(std::fopen(path.c_str(), "rb"));
    if (file) {
        // Files are read in large blocks straight into the caller's memory,
        // which a stdio buffer would only copy through.
        std::setvbuf(file.get(), nullptr, _IONBF, 0);
    }
    return file;
}

ReadStatus read_more(std::FILE* file, FileBytes& bytes, std::size_t count, bool& end_of_file)
{
    const std::size_t held = bytes.size();
    try {
        // The new bytes stay unset until fread fills them; those it does not
        // fill are cut off again below.
        bytes.resize(held + count);
    } catch (const std::bad_alloc&) {
        return READ_NO_MEMORY;
    }
    const std::size_t got = std::fread(bytes.data() + held, 1, count, file);
    bytes.resize(held + got);
    if (std::ferror(file)) {
        return READ_FAILED;
    }
    end_of_file = got < count;
    return READ_OK;
}

namespace {

// The directory part of path, with its final '/', or "" for a bare name.
std::string directory_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Creates a new, empty file with a random hidden name in directory and stores
// its name. Exclusive creation ("x") makes concurrent runs safe. Each name
// takes 64 bits straight from the random device: a handful of names needs
// no generator of its own.
std::FILE* create_temporary_file(const std::string& directory, std::string& name)
{
    static constexpr int attempts = 16;
    static constexpr char hex[] = "0123456789abcdef";
    std::random_device entropy;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::uint64_t bits = (std::uint64_t{entropy()} << 32) | entropy();
        std::array<char, 16> suffix{};
        for (char& digit : suffix) {
            digit = hex[bits & 15];
            bits >>= 4;
        }
        name = directory + ".partial-" + std::string(suffix.data(), suffix.size());
        errno = 0;
        if (std::FILE* file = std::fopen(name.c_str(), "wbx")) {
            return file;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return nullptr;
}

}  // namespace

SaveStatus write_file_replacing(const std::string& path, std::span<const std::span<const std::uint8_t>> blocks)
{
    std::string temporary;
    std::FILE* file = nullptr;
    try {
        file = create_temporary_file(directory_of(path), temporary);
    } catch (const std::exception&) {
        // std::random_device found no source of randomness; nothing was created.
    }
    if (file == nullptr) {
        return SAVE_CREATE_FAILED;
    }
    // The blocks are in memory already: unbuffered, each goes out in one
    // write instead of being copied through a stdio buffer.
    std::setvbuf(file, nullptr, _IONBF, 0);
    bool written = true;
    for (const std::span<const std::uint8_t> block : blocks) {
        written = written && (block.empty() || std::fwrite(block.data(), 1, block.size(), file) == block.size());
    }
    written = std::fclose(file) == 0 && written;
    if (!written) {
        std::remove(temporary.c_str());
        return SAVE_WRITE_FAILED;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return SAVE_REPLACE_FAILED;
    }
    return SAVE_OK;
}

SaveStatus write_file_replacing(const std::string& path, std::span<const std::uint8_t> bytes)
{
    const std::span<const std::uint8_t> blocks[] = {bytes};
    return write_file_replacing(path, blocks);
}

void ignore_write_signals()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

bool names_same_file(const std::string& a, const std::string& b)
{
    if (a == b) {
        return true;
    }
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

}  // namespace bmp2cbm
