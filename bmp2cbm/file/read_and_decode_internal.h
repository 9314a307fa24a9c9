// The read loop every loader shares: a file of a known size within the
// extent is read whole at once; any other is read from 64 KiB in doubling
// steps until the decoder has every byte it needs, the file ends, or
// max_extent bytes are held. Decoders ask for no byte past their kind's
// extent, so a huge file is never read whole.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bmp2cbm/file/file_read_internal.h"
#include "bmp2cbm/base/reason.h"

namespace bmp2cbm {

inline constexpr std::size_t first_read_size = 64 * 1024;

// How much to read first: a file whose size is known and within max_extent
// is read whole (one byte more shows its end), so its decoder runs once;
// any other file starts with first_read_size bytes.
inline std::size_t first_read_for(const std::string& path, std::size_t max_extent)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size < max_extent) {
        return static_cast<std::size_t>(size) + 1;
    }
    return std::min(first_read_size, max_extent);
}

// decode(bytes) decodes a prefix of the file and returns its LoadStatus;
// LOAD_TRUNCATED asks for more bytes.
template <typename Decode>
LoadStatus read_and_decode(const std::string& path, std::size_t max_extent, Decode decode)
{
    const InputFile file = open_input_file(path);
    if (!file) {
        return LOAD_OPEN_FAILED;
    }
    FileBytes bytes;
    std::size_t next_read = first_read_for(path, max_extent);
    for (;;) {
        bool end_of_file = false;
        switch (read_more(file.get(), bytes, next_read, end_of_file)) {
        case READ_OK: break;
        case READ_FAILED: return LOAD_OPEN_FAILED;
        case READ_NO_MEMORY: return LOAD_NO_MEMORY;
        }
        const LoadStatus status = decode(bytes);
        if (status != LOAD_TRUNCATED || end_of_file || bytes.size() >= max_extent) {
            return status;
        }
        next_read = std::min(bytes.size(), max_extent - bytes.size());
    }
}

}  // namespace bmp2cbm
