// What the programs do at an output path: what stands there is found part
// by part, as the kernel walks a path, and each kind of entry is written as
// the shell's `>` would write it, but whole or not at all where it can be.
//
// - Symbolic links are followed, each relative to the directory that holds
//   it, at every part of the path; a dangling link leads to the name it
//   points at.
// - In a directory that is sticky and writable by all (as /tmp), a link,
//   FIFO, device or regular file is followed, opened or replaced only when
//   it belongs to the process or to the directory's owner, at once refused
//   otherwise (the kernel's protected_symlinks, _fifos and _regular rules,
//   applied whatever the system's settings).
// - Nothing there: a new file of mode 0666 less the umask is written
//   unnamed in the directory, flushed and linked in.
// - A regular file: replaced the same way by rename; the new file takes the
//   old one's permission bits, access control list, and, where the process
//   may, owner and group, all set on it after its bytes, before the rename.
//   An access control list that cannot be copied refuses the replacement.
// - A FIFO or character device: opened and written into (a FIFO waits for
//   its reader), never replaced.
// - A socket, a directory or a block device: refused, left as it is.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <sys/stat.h>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/file/file_write_internal.h"

enum class OutputEntry : std::uint8_t {
    none,  // the name is free
    regular_file,
    stream,  // a FIFO or a character device, written into as it is
    socket,
    directory,
    block_device,
};

struct OutputPlace {
    bmp2cbm::Descriptor directory;  // the directory that holds the entry, or will
    std::string name;               // the entry's name in it
    OutputEntry entry = OutputEntry::none;
    struct stat status {};  // the entry's, when there is one
    struct stat holder {};  // the directory's
};

// The links followed before giving up (the limit Linux sets for a path).
inline constexpr int max_output_links = 40;

// Finds the place of path. Reason::save_create_failed when a directory on
// the way cannot be opened (also a missing one), save_link_loop after
// max_output_links links, save_link_not_followed for another user's link
// in a shared directory, no_memory when a name cannot be held.
bmp2cbm::Reason find_output_place(const std::string& path, OutputPlace& place);

// Whether the entry the place holds may be opened or replaced by this
// process under the shared-directory rule above.
bool may_use_entry(const OutputPlace& place);

struct OutputSettings {
    bool sync = true;  // flush the file and its directory before returning
};

// Writes blocks, one after the other, as the output at path.
bmp2cbm::Reason write_output(const std::string& path, std::span<const std::span<const std::uint8_t>> blocks,
                             const OutputSettings& settings = {});

// An output of a run whose files are put in place together: staged with
// every attribute it takes, or already written when a FIFO or device
// stands at its path.
struct PendingOutput {
    bmp2cbm::Descriptor directory;  // held open until the file is in place
    bmp2cbm::StagedWrite write;     // write.staged.file is -1 when written through
};

// Does all that write_output does for path but for putting the file in
// place; nothing appears at the path until put_outputs_in_place.
bmp2cbm::Reason stage_output(const std::string& path, std::span<const std::span<const std::uint8_t>> blocks,
                             PendingOutput& pending);

// Puts every staged output in place, flushed together (one syncfs for each
// file system) where settings.sync says; each write's outcome is set.
// Returns the first failure, or Reason::ok.
bmp2cbm::Reason put_outputs_in_place(std::span<PendingOutput> outputs, const OutputSettings& settings = {});
