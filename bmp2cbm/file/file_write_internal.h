// Writing a file as a whole or not at all.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "bmp2cbm/base/reason.h"

namespace bmp2cbm {

// Writes blocks, one after the other as they are, to path as a whole or not
// at all: they go to a new temporary file in the same directory, which is
// renamed over path only once every byte is written and the file is closed.
// On failure the temporary file is removed and whatever path held before is
// left as it was. The new file gets the permissions 0666 less the umask.
Reason write_file_replacing(const std::string& path, std::span<const std::span<const std::uint8_t>> blocks);

// The same for one block.
Reason write_file_replacing(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace bmp2cbm
