// The one thing bmp2cbm prints: the encoded length, on standard output, and
// whether it got there.
#pragma once

#include <cstdint>

// True when descriptor 1 is open. When it is not, /dev/null is put there, so
// that no file the program opens later becomes descriptor 1 and takes what
// is meant for standard output.
bool hold_standard_output();

// Prints length in decimal without a line end, flushes standard output and
// returns whether every byte got there.
bool print_length(std::uint32_t length);
