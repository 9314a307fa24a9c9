#include "bmp2cbm/bmp/bmp_file.h"

#include "bmp2cbm/file/file_read_internal.h"
#include "bmp2cbm/file/read_and_decode_internal.h"

namespace bmp2cbm {

namespace {

BmpWriteStatus write_status_for(SaveStatus status)
{
    switch (status) {
    case SAVE_OK: return BMP_WRITE_OK;
    case SAVE_CREATE_FAILED: return BMP_WRITE_CREATE_FAILED;
    case SAVE_WRITE_FAILED: return BMP_WRITE_WRITE_FAILED;
    case SAVE_REPLACE_FAILED: return BMP_WRITE_REPLACE_FAILED;
    }
    return BMP_WRITE_WRITE_FAILED;
}

}  // namespace

LoadStatus load_bmp(const std::string& path, IndexedImage& image, std::uint8_t index_offset)
{
    return read_and_decode(path, max_bmp_extent, [&](std::span<const std::uint8_t> bytes) {
        return decode_bmp(bytes, image, index_offset);
    });
}

BmpWriteStatus save_bmp(const std::string& path, const IndexedImage& image, std::size_t table_size)
{
    std::vector<std::uint8_t> bytes;
    if (const BmpWriteStatus serialized = serialize_bmp(image, table_size, bytes); serialized != BMP_WRITE_OK) {
        return serialized;
    }
    return write_status_for(write_file_replacing(path, bytes));
}

}  // namespace bmp2cbm
