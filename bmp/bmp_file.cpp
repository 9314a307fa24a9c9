#include "bmp/bmp_file.h"

#include <algorithm>

#include "image/file_io.h"

namespace {

// Most pictures fit in the first read; a larger one is read in doubling
// steps until the decoder has every byte it needs, the file ends, or
// max_bmp_extent is reached (the decoder asks for nothing past it).
constexpr std::size_t first_read_size = 64 * 1024;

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
    const InputFile file = open_input_file(path);
    if (!file) {
        return LOAD_OPEN_FAILED;
    }
    FileBytes bytes;
    std::size_t next_read = first_read_size;
    for (;;) {
        bool end_of_file = false;
        switch (read_more(file.get(), bytes, next_read, end_of_file)) {
        case READ_OK: break;
        case READ_FAILED: return LOAD_OPEN_FAILED;
        case READ_NO_MEMORY: return LOAD_NO_MEMORY;
        }
        const LoadStatus status = decode_bmp(bytes, image, index_offset);
        if (status != LOAD_TRUNCATED || end_of_file || bytes.size() >= max_bmp_extent) {
            return status;
        }
        next_read = std::min(bytes.size(), max_bmp_extent - bytes.size());
    }
}

BmpWriteStatus save_bmp(const std::string& path, const IndexedImage& image, std::size_t table_size)
{
    std::vector<std::uint8_t> bytes;
    if (const BmpWriteStatus serialized = serialize_bmp(image, table_size, bytes); serialized != BMP_WRITE_OK) {
        return serialized;
    }
    return write_status_for(write_file_replacing(path, bytes));
}
