#include "bmp2cbm/cbm/cbm_file.h"

#include "bmp2cbm/cbm/cbm_decode.h"
#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/cbm/cbm_format.h"
#include "bmp2cbm/file/file_read_internal.h"
#include "bmp2cbm/file/file_write_internal.h"

namespace bmp2cbm {

Reason save_cbm(const std::string& path, const CbmImage& cbm)
{
    // The runs go out from the record itself, behind the header and palette.
    std::vector<std::uint8_t> head;
    if (const Reason serialized = serialize_cbm_head(cbm, head); serialized != Reason::ok) {
        return serialized;
    }
    const std::span<const std::uint8_t> blocks[] = {head, cbm_run_data(cbm)};
    return write_file(path, blocks, true);
}

Reason load_cbm(const std::string& path, CbmImage& cbm)
{
    cbm = CbmImage{};
    // One byte past the largest valid file is enough to call a longer one
    // corrupt, so the rest is never read.
    std::vector<std::uint8_t> bytes;
    if (const Reason read = read_file(path, cbm_max_file_size, bytes); read != Reason::ok) {
        return read;
    }
    return decode_cbm(bytes, cbm);
}

Reason read_cbm_from(int descriptor, CbmImage& cbm)
{
    cbm = CbmImage{};
    std::vector<std::uint8_t> bytes;
    if (const Reason read = read_descriptor(descriptor, cbm_max_file_size, bytes); read != Reason::ok) {
        return read;
    }
    return decode_cbm(bytes, cbm);
}

}  // namespace bmp2cbm
