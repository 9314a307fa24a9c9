// Writing a file whole or not at all: the bytes go into an unnamed file in
// the directory the file goes to, which is flushed and only then given its
// name, so that no reader ever sees part of it and a power loss leaves the
// old file or the new one. A run of many files can flush them together.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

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

// Writes blocks, one after the other, into the open descriptor, through
// short and interrupted writes; Reason::save_write_failed when one fails.
Reason write_all(int descriptor, std::span<const std::span<const std::uint8_t>> blocks);

// A file being written in a directory, not yet in place: unnamed (O_TMPFILE)
// where the file system allows it, else a hidden ".partial-" file.
struct StagedFile {
    Descriptor file;
    int directory = -1;     // the directory it goes to; held open by the caller
    std::string temporary;  // the name of a named temporary; empty when unnamed
};

// Named temporaries, told to a program that wants to remove them when a
// signal ends it: named() before a temporary name may come to exist,
// unnamed() once it exists no more. Both may be null (the default).
struct TemporaryWatch {
    void (*named)(int directory, const char* name) noexcept = nullptr;
    void (*unnamed)(int directory, const char* name) noexcept = nullptr;
};
void watch_temporaries(TemporaryWatch watch);

// Makes an empty staged file in directory with mode (less the umask):
// unnamed where the file system has unnamed files, unless named is asked
// for. Reason::save_create_failed when none can be made.
enum class Staging : std::uint8_t { unnamed_where_possible, named };
Reason stage_file(int directory, mode_t mode, StagedFile& staged, Staging staging = Staging::unnamed_where_possible);

// Removes a staged file that is not to be put in place.
void discard_file(StagedFile& staged);

enum class Placing : std::uint8_t {
    replace,       // renamed over what stands at the name
    create,        // linked in where the name is free; renamed over what came there meanwhile
    only_if_free,  // linked in only if the name is free (save_replace_failed if not)
};

// Gives a staged file its name in its directory: with sync, flushed (fsync)
// before and the directory flushed after. The staged file is closed either
// way; on a failure nothing is left of it.
Reason place_file(StagedFile& staged, const std::string& name, Placing placing, bool sync);

// One file of a run that is put in place together.
struct StagedWrite {
    StagedFile staged;
    std::string name;
    Placing placing = Placing::replace;
    Reason outcome = Reason::ok;  // set by place_files
};

// Puts every file of a run in place: with sync, one syncfs for each file
// system they are on before the renames (in place of an fsync each) and one
// fsync for each directory after. Each outcome is set; returns the first
// failure, or Reason::ok.
Reason place_files(std::span<StagedWrite> writes, bool sync);

// Writes blocks as the file at path, whole or not at all: a regular file
// there is replaced and keeps its permission bits, a free name gets a new
// file of mode 0666 less the umask. Anything else at path is left as it is:
// a directory is Reason::save_is_directory, a link, FIFO, device or socket
// save_not_regular. With sync the file and its directory are flushed before
// the call returns.
Reason write_file(const std::string& path, std::span<const std::span<const std::uint8_t>> blocks, bool sync);
Reason write_file(const std::string& path, std::span<const std::uint8_t> bytes, bool sync);

}  // namespace bmp2cbm
