// Fuzz target: any bytes through decode_picture (BMP, PNG, GIF), encode_cbm
// and serialize_cbm, on the plain code path and, where the build and the
// processor have it, on the vector one.
// Besides crashes and sanitizer reports, a finding is any conversion that
// breaks a check of tests/support/conversion_check.h (a reason that decoding
// bytes cannot give, a record left filled after a failure, a CBM file that is
// invalid or does not show the decoded picture), or any difference between
// the two paths: in a reason, the decoded picture or the CBM file.
#include <cstdio>
#include <cstdlib>

#include "bmp2cbm/base/code_path_internal.h"
#include "support/conversion_check.h"

using namespace bmp2cbm;

namespace {

[[noreturn]] void report(const char* fault, const ConversionCheck& check)
{
    std::fprintf(stderr, "conversion fault: %s: %s\n", fault, describe(check).c_str());
    std::abort();
}

ConversionCheck convert_on(CodePath path, std::span<const std::uint8_t> bytes)
{
    return check_conversion(bytes, path);
}

bool same_outcome(const ConversionCheck& a, const ConversionCheck& b)
{
    return a.decoded == b.decoded && a.encoded == b.encoded && a.image.width == b.image.width &&
           a.image.height == b.image.height && a.image.pixels == b.image.pixels &&
           a.image.palette == b.image.palette && a.cbm == b.cbm;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const ConversionCheck plain = convert_on(CodePath::plain, bytes);
    if (plain.fault != CONVERSION_SOUND) {
        report("plain path", plain);
    }
    if (code_path_available(CodePath::avx2)) {
        const ConversionCheck vector = convert_on(CodePath::avx2, bytes);
        if (vector.fault != CONVERSION_SOUND) {
            report("vector path", vector);
        }
        if (!same_outcome(plain, vector)) {
            report("the vector path differs from the plain one", vector);
        }
    }
    return 0;
}
