#include "bmp2cbm/base/code_path_internal.h"

namespace bmp2cbm {

const char* vector_path_name(VectorPath path)
{
    switch (path) {
    case VECTOR_PLAIN: return "plain";
    case VECTOR_AVX2: return "avx2";
    }
    return "unknown";
}

bool vector_path_available(VectorPath path)
{
    switch (path) {
    case VECTOR_PLAIN: return true;
    case VECTOR_AVX2:
#if defined(__x86_64__) && defined(__GNUC__)
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
               __builtin_cpu_supports("bmi");
#else
        return false;
#endif
    }
    return false;
}

VectorPath fastest_vector_path()
{
    return vector_path_available(VECTOR_AVX2) ? VECTOR_AVX2 : VECTOR_PLAIN;
}

std::vector<VectorPath> available_vector_paths()
{
    std::vector<VectorPath> paths;
    for (const VectorPath path : all_vector_paths) {
        if (vector_path_available(path)) {
            paths.push_back(path);
        }
    }
    return paths;
}

}  // namespace bmp2cbm
