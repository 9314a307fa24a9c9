// Which code the stages that have a vector version run.
//
// Every such stage has a plain version, which every build and processor
// runs, and an AVX2 version in a file of its own (*_avx2.cpp), built on
// x86-64 unless the build is portable (BMP2CBM_PORTABLE). Both give the same
// result. A stage takes the path as its last argument, code_path() unless
// a test or the fuzzer names one, and chooses in one way only:
//
//     if constexpr (vector_code_built) {
//         if (path == CodePath::avx2) {
//             return stage_avx2(...);
//         }
//     }
//     return stage_plain(...);
//
// so that a portable build names no vector function at all. Every function
// of an *_avx2.cpp file is marked BMP2CBM_AVX2, and only those are compiled
// for AVX2: the rest of the library, and whatever inline code of the
// standard library those files use, runs on every processor.
#pragma once

#include <cstdint>

namespace bmp2cbm {

enum class CodePath : std::uint8_t {
    plain,
    avx2,  // 32 bytes at a time, with BMI1 and POPCNT, which every AVX2 processor has
};

#ifdef BMP2CBM_VECTOR_CODE
inline constexpr bool vector_code_built = true;
#define BMP2CBM_AVX2 __attribute__((target("avx2,bmi,popcnt")))
#else
inline constexpr bool vector_code_built = false;
#endif

// True when this build has the path's code and this processor runs it.
bool code_path_available(CodePath path);

// The path the stages take: the fastest one available on this processor.
CodePath code_path();

}  // namespace bmp2cbm
