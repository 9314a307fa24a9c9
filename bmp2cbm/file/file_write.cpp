#include <array>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <new>
#include <random>

#include "bmp2cbm/file/file_write_internal.h"

namespace bmp2cbm {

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

Reason write_file_replacing(const std::string& path, std::span<const std::span<const std::uint8_t>> blocks)
{
    std::string temporary;
    std::FILE* file = nullptr;
    try {
        file = create_temporary_file(directory_of(path), temporary);
    } catch (const std::bad_alloc&) {
        return Reason::no_memory;
    } catch (const std::exception&) {
        // std::random_device found no source of randomness; nothing was created.
    }
    if (file == nullptr) {
        return Reason::save_create_failed;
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
        return Reason::save_write_failed;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return Reason::save_replace_failed;
    }
    return Reason::ok;
}

Reason write_file_replacing(const std::string& path, std::span<const std::uint8_t> bytes)
{
    const std::span<const std::uint8_t> blocks[] = {bytes};
    return write_file_replacing(path, blocks);
}

}  // namespace bmp2cbm
