// What stands at an output path, found before anything is written there.
//
// Symbolic links are followed, each relative to the directory that holds
// it, until an entry that is no link or a name that is free: a dangling
// link leads to the name it points at. As the kernel does, a link in a
// directory that is sticky and writable by all is followed only when it
// belongs to the process or to the directory's owner. The place is held as the directory,
// open, and the name in it, so that every later step (creating a temporary
// file, renaming it, opening a FIFO) works relative to the directory and
// never builds a path longer than the one given.
#pragma once

#include <cstdint>
#include <string>
#include <sys/stat.h>

#include "bmp2cbm/base/reason.h"

namespace bmp2cbm {

// An open descriptor, closed when it goes; -1 when none.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept : descriptor_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return descriptor_; }
    int release() noexcept;

private:
    int descriptor_ = -1;
};

enum class OutputEntry : std::uint8_t {
    none,          // the name is free
    regular_file,
    stream,        // a FIFO or a character device, written into as it is
    socket,        // a Unix-domain socket, written into once connected
    directory,
    block_device,  // neither written into nor replaced
};

struct OutputPlace {
    Descriptor directory;  // the directory that holds the entry, or will
    std::string name;      // the entry's name in it
    OutputEntry entry = OutputEntry::none;
    struct stat status {};  // the entry's, when there is one
};

// The links followed before giving up (the limit Linux sets for a path).
inline constexpr int max_output_links = 40;

// Finds the place of path. Reason::save_create_failed when a directory on
// the way cannot be opened (also a missing one), save_link_loop after
// max_output_links links, save_link_not_followed for another user's link
// in a shared directory, no_memory when a name cannot be held.
Reason find_output_place(const std::string& path, OutputPlace& place);

}  // namespace bmp2cbm
