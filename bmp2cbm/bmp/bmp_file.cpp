/*
 * Joins the in-memory BMP decoder and encoder to files and descriptors. Each function holds the
 * whole file in a local byte vector between the two halves of its work, and the first step that
 * fails ends the call with its reason, which load_bmp reduces to a status.
 */
#include "bmp2cbm/bmp/bmp_file.h"

#include <algorithm>

#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/bmp/bmp_encode.h"
#include "bmp2cbm/file/file_read_internal.h"
#include "bmp2cbm/file/file_write_internal.h"

namespace bmp2cbm {

LoadStatus load_bmp(const std::string& path, IndexedImage& image, std::uint8_t index_offset)
{
    // Reset before reading, so a file that cannot be read does not leave an earlier picture in
    // image.
    image = IndexedImage{};
    std::vector<std::uint8_t> bytes;
    if (const Reason read = read_file(path, max_bmp_extent, bytes); read != Reason::ok) {
        return load_status_of(read);
    }
    // The decoder sees at most the extent, as it would of a longer file.
    const std::span<const std::uint8_t> within(bytes.data(), std::min(bytes.size(), max_bmp_extent));
    return load_status_of(decode_bmp(within, image, index_offset));
}

Reason save_bmp(const std::string& path, const IndexedImage& image, std::size_t table_size)
{
    std::vector<std::uint8_t> bytes;
    if (const Reason serialized = serialize_bmp(image, table_size, bytes); serialized != Reason::ok) {
        return serialized;
    }
    // The path is first touched here, once serializing has succeeded, so a picture that cannot be
    // serialized leaves an existing file alone.
    return write_file(path, bytes, true);
}

Reason write_bmp_to(int descriptor, const IndexedImage& image, std::size_t table_size)
{
    std::vector<std::uint8_t> bytes;
    if (const Reason serialized = serialize_bmp(image, table_size, bytes); serialized != Reason::ok) {
        return serialized;
    }
    // write_all takes a list of blocks; this one views bytes, which must outlive the call.
    const std::span<const std::uint8_t> blocks[] = {bytes};
    return write_all(descriptor, blocks);
}

}  // namespace bmp2cbm
