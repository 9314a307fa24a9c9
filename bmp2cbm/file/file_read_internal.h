// Reading a file whole into memory, once, within an extent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bmp2cbm/base/reason.h"

namespace bmp2cbm {

// Reads the file at path (opened read-only and close-on-exec) into bytes:
// the whole file, or its first extent + 1 bytes when it is longer, so that
// a decoder can tell a file past its extent from one that ends there.
// Reason::open_failed when it cannot be opened, read_failed on a read
// error (as when the path names a directory), no_memory.
Reason read_file(const std::string& path, std::size_t extent, std::vector<std::uint8_t>& bytes);

// The same from a descriptor that is open already (standard input); it
// stays open.
Reason read_descriptor(int descriptor, std::size_t extent, std::vector<std::uint8_t>& bytes);

}  // namespace bmp2cbm
