// Comparing the first bytes of a file with a signature.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

namespace bmp2cbm {

// True when bytes start as signature does, as far as both go: a file cut
// short inside a signature still starts like it.
inline bool starts_like(std::span<const std::uint8_t> bytes, std::string_view signature)
{
    const std::size_t compared = std::min(bytes.size(), signature.size());
    return std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(compared), signature.begin(),
                      [](std::uint8_t byte, char expected) { return byte == static_cast<std::uint8_t>(expected); });
}

}  // namespace bmp2cbm
