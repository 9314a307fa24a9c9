// File names as messages show them.
#pragma once

#include <string>
#include <string_view>

// name with its control bytes written as `ls -b` writes them, so that a
// name cannot move the cursor, recolour the terminal or start a line of its
// own: "\n", "\t" and the other C escapes, "\033" (three octal digits) for
// the rest, "\\" for a backslash; the C1 controls of UTF-8 (0xC2 0x80 to
// 0xC2 0x9F, which terminals also obey) as "\302\233". Every other byte
// stays as it is.
std::string printable_name(std::string_view name);
