#include "bmp2cbm/png/png_file.h"

#include "bmp2cbm/file/file_read_internal.h"

namespace bmp2cbm {

namespace {

PngWriteStatus write_status_for(SaveStatus status)
{
    switch (status) {
    case SAVE_OK: return PNG_WRITE_OK;
    case SAVE_CREATE_FAILED: return PNG_WRITE_CREATE_FAILED;
    case SAVE_WRITE_FAILED: return PNG_WRITE_WRITE_FAILED;
    case SAVE_REPLACE_FAILED: return PNG_WRITE_REPLACE_FAILED;
    }
    return PNG_WRITE_WRITE_FAILED;
}

}  // namespace

PngWriteStatus save_png(const std::string& path, const IndexedImage& image, std::size_t table_size)
{
    std::vector<std::uint8_t> bytes;
    if (const PngWriteStatus serialized = serialize_png(image, table_size, bytes); serialized != PNG_WRITE_OK) {
        return serialized;
    }
    return write_status_for(write_file_replacing(path, bytes));
}

}  // namespace bmp2cbm
