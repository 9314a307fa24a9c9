// What the functions of the C interface share: no exception crosses it,
// inputs become spans, results go to the caller's buffers and pointers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "bmp2cbm/base/records.h"
#include "bmp2cbm/base/status.h"

namespace bmp2cbm::c_interface {

// The status body returns. The library throws only when a block cannot be
// obtained (std::bad_alloc, or std::length_error for one too large), so any
// exception is BMP2CBM_STATUS_NO_MEMORY.
template <class Body>
int without_exceptions(Body body) noexcept
{
    try {
        return body();
    } catch (...) {
        return BMP2CBM_STATUS_NO_MEMORY;
    }
}

// Sets a result the caller asked for (result not null).
template <class T, class V>
void set_result(T* result, V value)
{
    if (result != nullptr) {
        *result = static_cast<T>(value);
    }
}

// The size bytes at data, in bytes; false for a null pointer with another
// size than 0.
bool input_of(const unsigned char* data, std::size_t size, std::span<const std::uint8_t>& bytes);

// Copies bytes to out when they fit in capacity (out not null): 0, else
// BMP2CBM_STATUS_WRITE_FAILED. *size gets the count of bytes either way.
int copy_out(std::span<const std::uint8_t> bytes, unsigned char* out, std::size_t capacity, std::size_t* size);

// Decodes the picture (BMP, PNG or GIF) of size bytes at data into image:
// 0 or bmp2cbm's status for its fault.
int read_picture(const unsigned char* data, std::size_t size, IndexedImage& image);

// Decodes the CBM file of size bytes at data into record, after every check
// of decode_cbm: 0 or bmp2cbm's status for its fault.
int read_cbm(const unsigned char* data, std::size_t size, CbmImage& record);

}  // namespace bmp2cbm::c_interface
