// Which code scans blocks of pixels: a plain loop, which runs on every
// processor, or AVX2 vector code on x86-64 processors that have it. Every
// scan gives the same result on either path; the programs take the fastest
// one the processor has, and the tests run each one it has.
#pragma once

#include <cstdint>
#include <vector>

namespace bmp2cbm {

enum VectorPath : std::uint8_t {
    VECTOR_PLAIN = 0,  // plain loops
    VECTOR_AVX2 = 1,   // 32 bytes at a time, with POPCNT and BMI1 (which AVX2 processors have)
};

inline constexpr VectorPath all_vector_paths[] = {VECTOR_PLAIN, VECTOR_AVX2};

const char* vector_path_name(VectorPath path);

// True when this build and this processor can run path.
bool vector_path_available(VectorPath path);

// The fastest path this processor runs.
VectorPath fastest_vector_path();

// Every path this build and this processor run, the plain one first.
std::vector<VectorPath> available_vector_paths();

}  // namespace bmp2cbm
