#include "bmp2cbm/base/code_path_internal.h"

namespace bmp2cbm {

namespace {

CodePath fastest_code_path()
{
    return code_path_available(CodePath::avx2) ? CodePath::avx2 : CodePath::plain;
}

CodePath chosen_path = fastest_code_path();

}  // namespace

bool code_path_available(CodePath path)
{
    if (path == CodePath::plain) {
        return true;
    }
#ifdef BMP2CBM_VECTOR_CODE
    // The path is chosen while static objects are made, perhaps before the
    // processor's features are read on their own.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}

CodePath code_path() { return chosen_path; }

void use_code_path(CodePath path) { chosen_path = path; }

}  // namespace bmp2cbm
