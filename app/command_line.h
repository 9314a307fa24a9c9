// The two options both programs answer, --help and --version, each only as
// the one argument. Any other argument stays a file name: a file really named
// --help is reached as ./--help.
#pragma once

#include <cstdint>

enum class Program : std::uint8_t {
    bmp2cbm,
    cbm2bmp,
};

enum CommandLineAnswer : std::uint8_t {
    COMMAND_LINE_NOT_ASKED = 0,     // no option: the program goes on as usual
    COMMAND_LINE_ANSWERED = 1,      // the answer is on standard output: end with status 0
    COMMAND_LINE_PRINT_FAILED = 2,  // standard output could not take the answer
};

// When argv holds exactly one argument and it is --help or --version, prints
// the program's usage or its name and version to standard output.
CommandLineAnswer answer_command_line(Program program, int argc, const char* const* argv);
