// Fuzz target: any bytes through decode_cbm. Besides crashes and sanitizer
// reports, a finding is a reason that reading bytes cannot give, a record
// left filled after a failure, a file the reader and the rules of
// tests/support/cbm_validity.h judge differently, or an accepted file that
// serialize_cbm does not give back byte for byte.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bmp2cbm/cbm/cbm_decode.h"
#include "bmp2cbm/cbm/cbm_encode.h"
#include "support/cbm_validity.h"

using namespace bmp2cbm;

namespace {

[[noreturn]] void report(const char* fault, Reason reason, CbmFault validity)
{
    std::fprintf(stderr, "CBM reader fault: %s (reason %d: %s; rules: %s)\n", fault, static_cast<int>(reason),
                 reason_text(reason), cbm_fault_text(validity));
    std::abort();
}

// The reasons of the checks decode_cbm documents, and running out of memory.
bool is_reason_of_reading(Reason reason)
{
    switch (reason) {
    case Reason::ok:
    case Reason::no_memory:
    case Reason::empty_file:
    case Reason::cbm_not_cbm:
    case Reason::cbm_truncated_header:
    case Reason::cbm_truncated:
    case Reason::cbm_bytes_to_spare:
    case Reason::cbm_too_large:
    case Reason::cbm_odd_length:
    case Reason::cbm_bad_component:
    case Reason::cbm_bad_index:
    case Reason::cbm_zero_run:
    case Reason::cbm_run_total: return true;
    default: return false;
    }
}

bool is_empty(const CbmImage& cbm)
{
    return cbm.width == 0 && cbm.height == 0 && cbm.colour_count == 0 &&
           std::all_of(cbm.palette.begin(), cbm.palette.end(), [](std::uint8_t c) { return c == 0; }) &&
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
    const Reason reason = decode_cbm(bytes, cbm);
    const CbmFault validity = check_cbm_bytes(bytes);
    if (!is_reason_of_reading(reason)) {
        report("a reason reading bytes cannot give", reason, validity);
    }
    if (reason != Reason::ok) {
        if (!is_empty(cbm)) {
            report("a failed decode left data in the record", reason, validity);
        }
        if (reason != Reason::no_memory && rules_accept(validity)) {
            report("a valid file was refused", reason, validity);
        }
        return 0;
    }
    if (!rules_accept(validity)) {
        report("an invalid file was accepted", reason, validity);
    }
    if (!palette_zero_behind_colour_count(cbm) ||
        cbm.data.size() != cbm.data_length) {
        report("the record's blocks do not match its numbers", reason, validity);
    }
    std::vector<std::uint8_t> again;
    if (encode_cbm_file(cbm, again) != Reason::ok ||
        !std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) {
        report("serialize_cbm does not give the file back", reason, validity);
    }
    return 0;
}
