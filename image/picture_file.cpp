/*
 * Loads a picture from a path by decoding growing prefixes of the file.
 */
#include "image/picture_file.h"

#include "image/picture_decode.h"
#include "image/read_and_decode.h"

namespace bmp2cbm {

LoadStatus load_picture(const std::string& path, IndexedImage& image)
{
    // Runs again from the first byte after each LOAD_TRUNCATED that more bytes can follow.
    return read_and_decode(path, max_picture_extent(),
                           [&](std::span<const std::uint8_t> bytes) { return decode_picture(bytes, image); });
}

}  // namespace bmp2cbm
