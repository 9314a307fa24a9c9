/*
 * Turns a picture's bytes, or the file at a path, into an IndexedImage with the decoder its first
 * bytes call for. load_picture reads with the largest extent of the three decoders as its bound
 * and hands the bytes to decode_picture, which picks the decoder. Both empty the image first, so a
 * failed read leaves no earlier picture.
 */
#include "bmp2cbm/loader/load_picture.h"

#include <algorithm>

#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/file/file_read_internal.h"
#include "bmp2cbm/gif/gif_decode.h"
#include "bmp2cbm/loader/picture_kind.h"
#include "bmp2cbm/png/png_decode.h"

namespace bmp2cbm {

std::size_t max_picture_extent()
{
    return std::max({max_bmp_extent, max_png_extent, max_gif_extent});
}

Reason decode_picture(std::span<const std::uint8_t> bytes, IndexedImage& image)
{
    image = IndexedImage{};
    // Settled before the kind is asked for, so no decoder is given empty input.
    if (bytes.empty()) {
        return Reason::empty_file;
    }
    switch (picture_kind_of(bytes)) {
    case PictureKind::bmp: return decode_bmp(bytes, image);
    case PictureKind::png: return decode_png(bytes, image);
    case PictureKind::gif: return decode_gif(bytes, image);
    case PictureKind::unknown: break;
    }
    return Reason::unknown_kind;
}

Reason load_picture(const std::string& path, IndexedImage& image)
{
    image = IndexedImage{};
    const std::size_t extent = max_picture_extent();
    std::vector<std::uint8_t> bytes;
    if (const Reason read = read_file(path, extent, bytes); read != Reason::ok) {
        return read;
    }
    // The decoders see at most the extent, as they would of a longer file.
    return decode_picture(std::span<const std::uint8_t>(bytes.data(), std::min(bytes.size(), extent)), image);
}

}  // namespace bmp2cbm
