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
    return write_file_replacing(path, blocks);
}

namespace {

Reason read_cbm(const InputFile& file, CbmImage& cbm)
{
    if (!file) {
        return Reason::open_failed;
    }
    // One byte past the largest valid file is enough to call a longer one
    // corrupt, so the rest is never read.
    FileBytes bytes;
    bool end_of_file = false;
    if (const Reason read = read_more(file.get(), bytes, cbm_max_file_size + 1, end_of_file); read != Reason::ok) {
        return read;
    }
    return decode_cbm(bytes, cbm);
}

}  // namespace

Reason load_cbm(const std::string& path, CbmImage& cbm)
{
    cbm = CbmImage{};
    return read_cbm(open_input_file(path), cbm);
}

Reason read_cbm_from(int descriptor, CbmImage& cbm)
{
    cbm = CbmImage{};
    return read_cbm(open_input_descriptor(descriptor), cbm);
}

}  // namespace bmp2cbm
