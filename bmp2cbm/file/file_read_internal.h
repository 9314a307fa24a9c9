// Moving whole files between disk and memory, the way both programs need it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bmp2cbm/base/save_status_tmp.h"

namespace bmp2cbm {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens path for reading in binary mode; empty when that fails.
InputFile open_input_file(const std::string& path);

enum ReadStatus : std::uint8_t {
    READ_OK = 0,
    READ_FAILED = 1,     // a read error, as when the path names a directory
    READ_NO_MEMORY = 2,
};

// An allocator that leaves new elements uninitialised when no value is
// given, so that growing a block only to read into it costs no zero-fill.
template <class T>
struct OverwriteAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = OverwriteAllocator<U>;
    };
    OverwriteAllocator() = default;
    template <class U>
    OverwriteAllocator(const OverwriteAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* place) noexcept
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

// The bytes of a file as read: a block that resize() grows without filling.
using FileBytes = std::vector<std::uint8_t, OverwriteAllocator<std::uint8_t>>;

// Reads up to count more bytes from file and appends them to bytes. Stores
// in end_of_file whether the file ended before count bytes were read.
ReadStatus read_more(std::FILE* file, FileBytes& bytes, std::size_t count, bool& end_of_file);

// Writes bytes to path as a whole or not at all: they go to a new temporary
// file in the same directory, which is renamed over path only once every
// byte is written and the file is closed. On failure the temporary file is
// removed and whatever path held before is left as it was. The new file gets
// the permissions 0666 less the umask.
SaveStatus write_file_replacing(const std::string& path, std::span<const std::uint8_t> bytes);

// The same for a file made of several blocks, written one after the other
// as they are, so that no block is copied to join them.
SaveStatus write_file_replacing(const std::string& path, std::span<const std::span<const std::uint8_t>> blocks);

// Makes a file-size limit and a closed output pipe write errors instead of
// signals that end the process midway (and would leave a temporary file).
void ignore_write_signals();

// True when both paths name one file: the same text, or the same file on
// disk (a hard link, a symbolic link, or another spelling on a file system
// that ignores case).
bool names_same_file(const std::string& a, const std::string& b);

}  // namespace bmp2cbm
