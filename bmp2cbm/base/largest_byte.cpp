#include <algorithm>

#include "bmp2cbm/base/code_path_internal.h"
#include "bmp2cbm/base/largest_byte_internal.h"

namespace bmp2cbm {

std::uint8_t largest_byte_plain(std::span<const std::uint8_t> bytes)
{
    // A loop the compiler turns into the vector instructions every
    // processor of the build's kind has.
    std::uint8_t largest = 0;
    for (const std::uint8_t byte : bytes) {
        largest = std::max(largest, byte);
    }
    return largest;
}

std::uint8_t largest_byte(std::span<const std::uint8_t> bytes, CodePath path)
{
    if constexpr (vector_code_built) {
        if (path == CodePath::avx2) {
            return largest_byte_avx2(bytes);
        }
    }
    return largest_byte_plain(bytes);
}

}  // namespace bmp2cbm
