/*
 * Builds a display form of a name in one pass, trying the short C escape first, then octal for
 * other control bytes, then the two-byte C1 controls, and copying the rest.
 */
#include "app/printable_name.h"

#include <cstdio>

namespace {

// The C escape of a control byte, or 0 where it has none.
char c_escape(unsigned char byte)
{
    switch (byte) {
    case '\a': return 'a';
    case '\b': return 'b';
    case '\f': return 'f';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    case '\v': return 'v';
    case '\\': return '\\';
    default: return 0;
    }
}

void append_octal(std::string& out, unsigned char byte)
{
    // Room for the backslash, three octal digits and the terminator: byte 27 gives "\033".
    char digits[5];
    std::snprintf(digits, sizeof digits, "\\%03o", byte);
    out += digits;
}

bool is_c1_control(std::string_view name, std::size_t at)
{
    // A lone 0xC2 at the end is no C1 control; the size test keeps the next byte's read within the
    // name.
    return static_cast<unsigned char>(name[at]) == 0xC2 && at + 1 < name.size() &&
           static_cast<unsigned char>(name[at + 1]) >= 0x80 && static_cast<unsigned char>(name[at + 1]) <= 0x9F;
}

}  // namespace

std::string printable_name(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (std::size_t at = 0; at < name.size(); ++at) {
        const auto byte = static_cast<unsigned char>(name[at]);
        if (const char escape = c_escape(byte); escape != 0) {
            out += '\\';
            out += escape;
        } else if (byte < 0x20 || byte == 0x7F) {
            append_octal(out, byte);
        } else if (is_c1_control(name, at)) {
            append_octal(out, byte);
            // Advances past the second byte, so the loop does not write it again.
            append_octal(out, static_cast<unsigned char>(name[++at]));
        } else {
            out += name[at];
        }
    }
    return out;
}
