#include "bmp2cbm/gif/gif_signature_internal.h"

#include <algorithm>
#include <string_view>

namespace bmp2cbm {

namespace {

bool starts_as(std::span<const std::uint8_t> bytes, std::string_view signature)
{
    const std::size_t compared = std::min(bytes.size(), signature.size());
    return std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(compared), signature.begin(),
                      [](std::uint8_t byte, char expected) { return byte == static_cast<std::uint8_t>(expected); });
}

}  // namespace

LoadStatus check_gif_signature(std::span<const std::uint8_t> bytes)
{
    if (!starts_as(bytes, "GIF87a") && !starts_as(bytes, "GIF89a")) {
        return LOAD_UNKNOWN_KIND;
    }
    return bytes.size() < gif_signature_size ? LOAD_TRUNCATED : LOAD_OK;
}

}  // namespace bmp2cbm
