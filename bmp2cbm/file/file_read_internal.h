// Reading files into memory for the decoders: a file of known size within
// a kind's extent is read whole at once; any other is read from 64 KiB in
// doubling steps only while the decoder lacks bytes, and never past the
// extent, so a huge file is never read whole.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bmp2cbm/base/reason.h"

namespace bmp2cbm {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens path for reading in binary mode, unbuffered (files are read in large
// blocks straight into memory); empty when that fails.
InputFile open_input_file(const std::string& path);

// The same for a descriptor that is open already (standard input): the
// stream reads a duplicate of it, so closing the stream leaves it open.
InputFile open_input_descriptor(int descriptor);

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
// Reason::read_failed on a read error (as when the path names a directory).
Reason read_more(std::FILE* file, FileBytes& bytes, std::size_t count, bool& end_of_file);

// How much to read first: the whole file (and one byte more, which shows
// its end) when its size is known and below max_extent, else 64 KiB.
std::size_t first_read_for(const std::string& path, std::size_t max_extent);

// Reads the file at path whole, or its first extent bytes, into bytes, at
// once: Reason::open_failed, read_failed or no_memory when it cannot.
Reason read_file(const std::string& path, std::size_t extent, std::vector<std::uint8_t>& bytes);

// Reads the file at path and decodes it: decode(bytes) decodes a prefix of
// the file and returns a Reason, and a truncated one asks for more bytes.
template <typename Decode>
Reason read_and_decode(const std::string& path, std::size_t max_extent, Decode decode)
{
    const InputFile file = open_input_file(path);
    if (!file) {
        return Reason::open_failed;
    }
    FileBytes bytes;
    std::size_t next_read = 0;
    try {
        next_read = first_read_for(path, max_extent);
    } catch (const std::bad_alloc&) {
        return Reason::no_memory;
    }
    for (;;) {
        bool end_of_file = false;
        if (const Reason read = read_more(file.get(), bytes, next_read, end_of_file); read != Reason::ok) {
            return read;
        }
        const Reason decoded = decode(std::span<const std::uint8_t>(bytes));
        if (category_of(decoded) != Category::truncated || end_of_file || bytes.size() >= max_extent) {
            return decoded;
        }
        next_read = std::min(bytes.size(), max_extent - bytes.size());
    }
}

}  // namespace bmp2cbm
