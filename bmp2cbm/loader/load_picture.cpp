#include "bmp2cbm/loader/load_picture.h"

#include <algorithm>
#include <string_view>

#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/gif/gif_decode.h"
#include "bmp2cbm/png/png_decode.h"

namespace bmp2cbm {

namespace {

constexpr std::string_view bmp_signature = "BM";
constexpr std::string_view png_signature = "\x89PNG\r\n\x1A\n";
constexpr std::string_view gif_signature = "GIF";

bool starts_as(std::span<const std::uint8_t> bytes, std::string_view signature)
{
    const std::size_t compared = std::min(bytes.size(), signature.size());
    return std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(compared), signature.begin(),
                      [](std::uint8_t byte, char expected) { return byte == static_cast<std::uint8_t>(expected); });
}

}  // namespace

PictureKind picture_kind_of(std::span<const std::uint8_t> bytes)
{
    if (starts_as(bytes, bmp_signature)) {
        return PICTURE_BMP;
    }
    if (starts_as(bytes, png_signature)) {
        return PICTURE_PNG;
    }
    if (starts_as(bytes, gif_signature)) {
        return PICTURE_GIF;
    }
    return PICTURE_UNKNOWN;
}

std::size_t max_picture_extent()
{
    return std::max({max_bmp_extent, max_png_extent, max_gif_extent});
}

LoadStatus decode_picture(std::span<const std::uint8_t> bytes, IndexedImage& image)
{
    image = IndexedImage{};
    if (bytes.empty()) {
        return LOAD_TRUNCATED;
    }
    switch (picture_kind_of(bytes)) {
    case PICTURE_BMP: return decode_bmp(bytes, image);
    case PICTURE_PNG: return decode_png(bytes, image);
    case PICTURE_GIF: return decode_gif(bytes, image);
    case PICTURE_UNKNOWN: break;
    }
    return LOAD_UNKNOWN_KIND;
}

}  // namespace bmp2cbm
