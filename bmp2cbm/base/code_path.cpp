#include "bmp2cbm/base/code_path_internal.h"

namespace bmp2cbm {

bool code_path_available(CodePath path)
{
    if (path == CodePath::plain) {
        return true;
    }
#ifdef BMP2CBM_VECTOR_CODE
    // Perhaps called while static objects are made, before the processor's
    // features are read on their own.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}

CodePath code_path()
{
    static const CodePath fastest = code_path_available(CodePath::avx2) ? CodePath::avx2 : CodePath::plain;
    return fastest;
}

}  // namespace bmp2cbm
