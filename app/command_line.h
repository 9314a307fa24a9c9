// What both programs print about themselves: --help, --version, and the
// two lines of a usage error.
#pragma once

#include <cstdint>
#include <string_view>

enum class Program : std::uint8_t {
    bmp2cbm,
    cbm2bmp,
};

// Print the program's usage, or its name, version and licence, to standard
// output; false when it did not get there.
bool print_usage(Program program);
bool print_version(Program program);

// "PROGRAM: MESSAGE" and "Try 'PROGRAM --help'." on standard error; returns
// the program's status for a usage error.
int report_usage_error(Program program, std::string_view message);
