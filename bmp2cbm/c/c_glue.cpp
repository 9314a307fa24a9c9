/*
 * Carries bytes between the caller's raw pointers and the library's decoders. Both read functions
 * first turn pointer and size into a span and then map the decoder's Reason to a status, while
 * copy_out takes finished results the other way.
 */
#include "bmp2cbm/c/c_glue_internal.h"

#include <algorithm>

#include "bmp2cbm/cbm/cbm_decode.h"
#include "bmp2cbm/loader/load_picture.h"

namespace bmp2cbm::c_interface {

bool input_of(const unsigned char* data, std::size_t size, std::span<const std::uint8_t>& bytes)
{
    // Null with size 0 counts as an empty input, so the decoder names the fault itself.
    if (data == nullptr) {
        bytes = {};
        return size == 0;
    }
    bytes = {data, size};
    return true;
}

int copy_out(std::span<const std::uint8_t> bytes, unsigned char* out, std::size_t capacity, std::size_t* size)
{
    set_result(size, bytes.size());
    // Tested before out, so a null buffer succeeds when there is nothing to copy.
    if (bytes.empty()) {
        return BMP2CBM_STATUS_OK;
    }
    if (out == nullptr || bytes.size() > capacity) {
        return BMP2CBM_STATUS_WRITE_FAILED;
    }
    std::copy(bytes.begin(), bytes.end(), out);
    return BMP2CBM_STATUS_OK;
}

int read_picture(const unsigned char* data, std::size_t size, IndexedImage& image)
{
    std::span<const std::uint8_t> bytes;
    return input_of(data, size, bytes) ? status_of(decode_picture(bytes, image)) : BMP2CBM_STATUS_CANNOT_READ;
}

int read_cbm(const unsigned char* data, std::size_t size, CbmImage& record)
{
    std::span<const std::uint8_t> bytes;
    return input_of(data, size, bytes) ? status_of(decode_cbm(bytes, record)) : BMP2CBM_STATUS_CANNOT_READ;
}

}  // namespace bmp2cbm::c_interface
