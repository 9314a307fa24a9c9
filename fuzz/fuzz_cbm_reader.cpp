// Fuzz target: any bytes through decode_cbm. Besides crashes and sanitizer
// reports, a finding is an undocumented status, a record left filled after a
// failure, a file the reader and the rules of tests/cbm_validity.h judge
// differently, or an accepted file that serialize_cbm does not give back
// byte for byte.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bmp2cbm/cbm/cbm_decode.h"
#include "bmp2cbm/cbm/cbm_encode.h"
#include "cbm_validity.h"

using namespace bmp2cbm;

namespace {

[[noreturn]] void report(const char* fault, CbmReadStatus status, CbmFault validity)
{
    std::fprintf(stderr, "CBM reader fault: %s (read status %d: %s; rules: %s)\n", fault, int{status},
                 cbm_read_status_text(status), cbm_fault_text(validity));
    std::abort();
}

bool is_documented_decode_status(CbmReadStatus status)
{
    return status != CBM_READ_OPEN_FAILED && status <= CBM_READ_RUN_TOTAL;
}

bool is_empty(const CbmImage& cbm)
{
    return cbm.width == 0 && cbm.height == 0 && cbm.colour_count == 0 && cbm.palette.empty() &&
           cbm.data.empty() && cbm.data_length == 0;
}

// The reader also takes runs that take more bytes than the pixels, which
// the encoder never writes; in every other case it must agree with the rules.
bool rules_accept(CbmFault validity)
{
    return validity == CBM_VALID || validity == CBM_RUNS_LONGER_THAN_PIXELS;
}

bool palette_zero_behind_colour_count(const CbmImage& cbm)
{
    return std::all_of(cbm.palette.begin() + cbm.colour_count * palette_entry_size, cbm.palette.end(),
                       [](std::uint8_t component) { return component == 0; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    CbmImage cbm;
    const CbmReadStatus status = decode_cbm(bytes, cbm);
    const CbmFault validity = check_cbm_bytes(bytes);
    if (!is_documented_decode_status(status)) {
        report("undocumented status", status, validity);
    }
    if (status != CBM_READ_OK) {
        if (!is_empty(cbm)) {
            report("a failed decode left data in the record", status, validity);
        }
        if (status != CBM_READ_NO_MEMORY && rules_accept(validity)) {
            report("a valid file was refused", status, validity);
        }
        return 0;
    }
    if (!rules_accept(validity)) {
        report("an invalid file was accepted", status, validity);
    }
    if (cbm.palette.size() != palette_block_size || !palette_zero_behind_colour_count(cbm) ||
        cbm.data.size() != cbm.data_length) {
        report("the record's blocks do not match its numbers", status, validity);
    }
    const std::vector<std::uint8_t> again = serialize_cbm(cbm);
    if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) {
        report("serialize_cbm does not give the file back", status, validity);
    }
    return 0;
}
