#include "bmp2cbm/cbm/cbm_file.h"

#include "bmp2cbm/file/file_read_internal.h"

namespace bmp2cbm {

SaveStatus save_cbm(const std::string& path, const CbmImage& cbm)
{
    // The runs go out from the record itself, behind the header and palette.
    const std::vector<std::uint8_t> head = serialize_cbm_head(cbm);
    const std::span<const std::uint8_t> blocks[] = {head, cbm_run_data(cbm)};
    return write_file_replacing(path, blocks);
}

CbmReadStatus load_cbm(const std::string& path, CbmImage& cbm)
{
    cbm = CbmImage{};
    const InputFile file = open_input_file(path);
    if (!file) {
        return CBM_READ_OPEN_FAILED;
    }
    // One byte past the largest valid file is enough to call a longer one
    // corrupt, so the rest is never read.
    FileBytes bytes;
    bool end_of_file = false;
    switch (read_more(file.get(), bytes, cbm_max_file_size + 1, end_of_file)) {
    case READ_OK: break;
    case READ_FAILED: return CBM_READ_OPEN_FAILED;
    case READ_NO_MEMORY: return CBM_READ_NO_MEMORY;
    }
    return decode_cbm(bytes, cbm);
}

}  // namespace bmp2cbm
