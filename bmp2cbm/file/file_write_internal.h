// Writing a file as a whole or not at all, whatever stands at its path.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "bmp2cbm/base/reason.h"

namespace bmp2cbm {

// Writes blocks, one after the other as they are, to path, by what stands
// there (symbolic links followed first, as output_place_internal.h says):
// - nothing: a new temporary file in the same directory gets the bytes and
//   is renamed to path once every byte is written and the file is closed;
//   it gets the permissions 0666 less the umask;
// - a regular file: replaced the same way, atomically; the new file takes
//   the old one's permission bits (rwx for owner, group and others) and,
//   where the process may, its owner and group;
// - a FIFO, a character device or a Unix-domain socket: opened (a FIFO
//   waits for a reader) and written into directly, never renamed over;
// - a directory or a block device: refused, and left as it is.
// A failure leaves no temporary file and a replaced file as it was; bytes
// already written into a FIFO, device or socket stay written. While a
// temporary file exists it is recorded for remove_pending_temporaries.
Reason write_file_replacing(const std::string& path, std::span<const std::span<const std::uint8_t>> blocks);

// The same for one block.
Reason write_file_replacing(const std::string& path, std::span<const std::uint8_t> bytes);

// Writes blocks, one after the other, into the open descriptor, through
// short writes and interrupted ones; Reason::save_write_failed when a write
// fails.
Reason write_blocks_to(int descriptor, std::span<const std::span<const std::uint8_t>> blocks);

}  // namespace bmp2cbm
