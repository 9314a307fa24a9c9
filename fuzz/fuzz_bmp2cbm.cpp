// Fuzz target: any bytes through decode_picture (BMP, PNG, GIF), build_cbm
// and serialize_cbm.
// Besides crashes and sanitizer reports, a finding is any conversion that
// breaks a check of tests/conversion_check.h: an undocumented status, a
// record left filled after a failure, or a CBM file that is invalid or does
// not show the decoded picture.
#include <cstdio>
#include <cstdlib>

#include "conversion_check.h"

using namespace bmp2cbm;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ConversionCheck check = check_conversion(std::span<const std::uint8_t>(data, size));
    if (check.fault != CONVERSION_SOUND) {
        std::fprintf(stderr, "conversion fault: %s\n", describe(check).c_str());
        std::abort();
    }
    return 0;
}
