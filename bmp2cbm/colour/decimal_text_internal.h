// A number in decimal digits, for the texts of this folder. Written out
// rather than with std::to_string, whose helper templates a shared library
// would export beside its own functions.
#pragma once

#include <cstdint>
#include <string>

namespace bmp2cbm {

inline std::string decimal_text(std::uint64_t value)
{
    std::string reversed;
    do {
        reversed += static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return {reversed.rbegin(), reversed.rend()};
}

}  // namespace bmp2cbm
