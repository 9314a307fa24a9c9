/*
 * Builds the whole PNG in memory before writing, so a picture that serialize_png refuses never
 * reaches write_file.
 */
#include "bmp2cbm/png/png_file.h"

#include "bmp2cbm/file/file_write_internal.h"
#include "bmp2cbm/png/png_encode.h"

namespace bmp2cbm {

Reason save_png(const std::string& path, const IndexedImage& image, std::size_t table_size)
{
    std::vector<std::uint8_t> bytes;
    if (const Reason serialized = serialize_png(image, table_size, bytes); serialized != Reason::ok) {
        // A picture without pixels ends here, with path untouched.
        return serialized;
    }
    return write_file(path, bytes, true);
}

}  // namespace bmp2cbm
