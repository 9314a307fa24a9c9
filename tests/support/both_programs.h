// The two programs as the tests of their output paths and signals run them:
// each with an input in its scratch directory and the output it writes there.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "support/bytes.h"

struct ProgramRun {
    const char* name;
    const char* path;
    std::vector<std::string> arguments;  // relative to the scratch directory
    const char* input;
    Bytes input_bytes;
    const char* output;  // the name of the output in the scratch directory
    int write_failed;    // the status of an output that cannot be written
};

inline void PrintTo(const ProgramRun& program, std::ostream* out) { *out << program.name; }

// bmp2cbm on a small BMP file, in.bmp (output in.cbm), and cbm2bmp on
// valid_cbm(), in.cbm (output out.bmp).
const std::vector<ProgramRun>& both_programs();

// What program writes for its input, made in memory with the library.
Bytes expected_output(const ProgramRun& program);
