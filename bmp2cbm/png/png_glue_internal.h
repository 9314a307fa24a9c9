// What reading and writing PNG files with libpng share: its structures,
// freed on every path, and the callbacks through which it reports.
//
// libpng reports an error by calling on_libpng_error, which notes the
// reason and longjmps back to the setjmp of the function that called into
// libpng; a warning is dropped. longjmp skips destructors, so a function
// that sets a jump point holds nothing with a destructor, and the callbacks
// touch only plain data. Memory comes from operator new without exceptions,
// so that no C++ exception can cross libpng and a failed allocation is
// noted as Reason::no_memory.
#pragma once

#include <png.h>

#include "bmp2cbm/base/reason.h"

namespace bmp2cbm {

struct LibpngReport {
    Reason failure = Reason::ok;      // the first reason noted
    Reason own_error = Reason::ok;    // what an error libpng finds itself means
};

// Notes reason unless a reason was noted before.
void note_failure(LibpngReport& report, Reason reason);

// The reason noted, or report.own_error when there is none.
Reason failure_of(const LibpngReport& report);

// libpng's read or write structures, with report as their error and memory
// pointer; png is null when they cannot be made.
struct LibpngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;

    explicit LibpngReader(LibpngReport& report);
    ~LibpngReader();
    LibpngReader(const LibpngReader&) = delete;
    LibpngReader& operator=(const LibpngReader&) = delete;
};

struct LibpngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;

    explicit LibpngWriter(LibpngReport& report);
    ~LibpngWriter();
    LibpngWriter(const LibpngWriter&) = delete;
    LibpngWriter& operator=(const LibpngWriter&) = delete;
};

}  // namespace bmp2cbm
