/*
 * Connects the bounded file reader to the picture decoder: the lambda tries the bytes read so far,
 * filling the caller's image.
 */
#include "bmp2cbm/loader/picture_file_tmp.h"

#include "bmp2cbm/loader/load_picture.h"
#include "bmp2cbm/file/read_and_decode_internal.h"

namespace bmp2cbm {

LoadStatus load_picture(const std::string& path, IndexedImage& image)
{
    return read_and_decode(path, max_picture_extent(),
                           [&](std::span<const std::uint8_t> bytes) { return decode_picture(bytes, image); });
}

}  // namespace bmp2cbm
