// Paths and records: each load reads its file whole, within the extent its
// decoder looks at, once, and decodes it; each save encodes a record and
// writes the file whole or not at all.
#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/bmp/bmp_encode.h"
#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/cbm/cbm_format.h"
#include "bmp2cbm/file/file_read_internal.h"
#include "bmp2cbm/file/file_write_internal.h"
#include "bmp2cbm/loader/loader.h"
#include "bmp2cbm/png/png_encode.h"

namespace bmp2cbm {

namespace {

Reason load_indexed(const std::string& path, IndexedImage& image, std::uint8_t index_offset)
{
    std::vector<std::uint8_t> bytes;
    if (const Reason read = read_file(path, max_bmp_extent, bytes); read != Reason::ok) {
        return read;
    }
    return decode_bmp(bytes, image, index_offset);
}

}  // namespace

Reason load_picture(const std::string& path, Picture& picture, const DecodeLimits& limits)
{
    picture = Picture{};
    return without_bad_alloc([&] {
        std::vector<std::uint8_t> bytes;
        if (const Reason read = read_file(path, picture_extent(limits), bytes); read != Reason::ok) {
            return read;
        }
        return decode_picture(bytes, picture, limits);
    });
}

LoadStatus load_bmp(const std::string& path, IndexedImage& image, std::uint8_t index_offset)
{
    image = IndexedImage{};
    const Reason reason = without_bad_alloc([&] { return load_indexed(path, image, index_offset); });
    return load_status_of(reason);
}

Reason load_cbm(const std::string& path, CbmImage& cbm)
{
    cbm = CbmImage{};
    return without_bad_alloc([&] {
        std::vector<std::uint8_t> bytes;
        // One byte past the largest valid file is enough to call a longer
        // one corrupt, so the rest is never read.
        if (const Reason read = read_file(path, cbm_max_file_size + 1, bytes); read != Reason::ok) {
            return read;
        }
        return decode_cbm(bytes, cbm);
    });
}

Reason save_cbm(const std::string& path, const CbmImage& cbm)
{
    return without_bad_alloc([&] {
        // The runs go out from the record itself, behind the header and palette.
        std::vector<std::uint8_t> head;
        if (const Reason serialized = serialize_cbm_head(cbm, head); serialized != Reason::ok) {
            return serialized;
        }
        const std::span<const std::uint8_t> blocks[] = {head, cbm_run_data(cbm)};
        return write_file(path, blocks, true);
    });
}

Reason save_bmp(const std::string& path, const ViewImage& view)
{
    return without_bad_alloc([&] {
        std::vector<std::uint8_t> bytes;
        if (const Reason serialized = serialize_bmp(view, bytes); serialized != Reason::ok) {
            return serialized;
        }
        return write_file(path, bytes, true);
    });
}

Reason save_png(const std::string& path, const ViewImage& view)
{
    return without_bad_alloc([&] {
        std::vector<std::uint8_t> bytes;
        if (const Reason serialized = serialize_png(view, bytes); serialized != Reason::ok) {
            return serialized;
        }
        return write_file(path, bytes, true);
    });
}

}  // namespace bmp2cbm
