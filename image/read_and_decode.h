// The read loop every loader shares: most pictures fit in the first read;
// a larger one is read in doubling steps until the decoder has every byte
// it needs, the file ends, or max_extent bytes are held. Decoders ask for no
// byte past their kind's extent, so a huge file is never read whole.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/file_io.h"
#include "image/load_status.h"

namespace bmp2cbm {

inline constexpr std::size_t first_read_size = 64 * 1024;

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
    std::size_t next_read = std::min(first_read_size, max_extent);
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
