/*
 * Routes libpng's errors and allocations into one LibpngReport, which must outlive the reader or
 * writer made with it, because libpng keeps its address. The first reason noted wins, so a
 * callback that knows the exact cause notes it before raising the error, and own_error stands only
 * for errors nobody explained.
 */
#include <new>

#include "bmp2cbm/png/png_glue_internal.h"

namespace bmp2cbm {

namespace {

LibpngReport& report_of(png_structp png) { return *static_cast<LibpngReport*>(png_get_error_ptr(png)); }

[[noreturn]] void on_libpng_error(png_structp png, png_const_charp)
{
    LibpngReport& report = report_of(png);
    note_failure(report, report.own_error);
    png_longjmp(png, 1);
}

void on_libpng_warning(png_structp, png_const_charp) {}

png_voidp allocate(png_structp png, png_alloc_size_t size)
{
    void* block = ::operator new(size, std::nothrow);
    if (block == nullptr) {
        note_failure(*static_cast<LibpngReport*>(png_get_mem_ptr(png)), Reason::no_memory);
    }
    return block;
}

void release(png_structp, png_voidp block) { ::operator delete(block); }

}  // namespace

void note_failure(LibpngReport& report, Reason reason)
{
    // After a failed allocation no_memory is already noted, so the own_error that on_libpng_error
    // adds next is dropped.
    if (report.failure == Reason::ok) {
        report.failure = reason;
    }
}

Reason failure_of(const LibpngReport& report)
{
    return report.failure == Reason::ok ? report.own_error : report.failure;
}

LibpngReader::LibpngReader(LibpngReport& report)
    : png(png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &report, on_libpng_error, on_libpng_warning, &report,
                                   allocate, release))
{
    if (png != nullptr) {
        info = png_create_info_struct(png);
    }
}

// libpng accepts a null png here, and a null info when only the second allocation failed.
LibpngReader::~LibpngReader() { png_destroy_read_struct(&png, &info, nullptr); }

LibpngWriter::LibpngWriter(LibpngReport& report)
    : png(png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &report, on_libpng_error, on_libpng_warning, &report,
                                    allocate, release))
{
    if (png != nullptr) {
        info = png_create_info_struct(png);
    }
}

LibpngWriter::~LibpngWriter() { png_destroy_write_struct(&png, &info); }

}  // namespace bmp2cbm
