/*
 * Answers a lone --help or --version on standard output and tells the caller whether to go on, to
 * end well or to end with a print failure. answer_command_line picks the text by program and
 * option, and print writes it and reports whether it got out.
 */
#include "app/command_line.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "app/signals.h"
#include "bmp2cbm/version.h"


namespace {

// This view and the next refer to string literals, which last for the whole run, so program_usage
// can hand them out without a copy.
constexpr std::string_view bmp2cbm_usage =
    "Usage: bmp2cbm PICTURE\n"
    "  or:  bmp2cbm --check PICTURE...\n"
    "Converts PICTURE, a BMP, PNG or GIF file, to a CBM file beside it and\n"
    "prints the length of the encoded pixel data. The output name is PICTURE\n"
    "with the extension behind the file name's last dot replaced by cbm\n"
    "(ART.BMP gives ART.cbm); a name without a dot gets .cbm appended.\n"
    "Nothing else is printed: every failure shows only in the exit status,\n"
    "and the exit statuses are listed in the manual page, bmp2cbm(1).\n"
    "\n"
    "  bmp2cbm --help     print this text\n"
    "  bmp2cbm --version  print the version\n"
    "  bmp2cbm --check PICTURE...\n"
    "                     write no file, but print for each picture a line\n"
    "                     of what converting it gives: its size, colours and\n"
    "                     bytes of runs, or why it would not convert; end\n"
    "                     with the status of the first that would not\n"
    "\n"
    "A file named --help or --version is converted as ./--help or ./--version,\n"
    "one named --check as ./--check.\n";

constexpr std::string_view cbm2bmp_usage =
    "Usage: cbm2bmp INPUT.cbm OUTPUT.bmp\n"
    "  or:  cbm2bmp INPUT.cbm OUTPUT.png\n"
    "Checks the CBM file INPUT.cbm and writes what it holds as a BMP picture,\n"
    "OUTPUT.bmp, or as an 8-bit palette PNG picture when the output name\n"
    "ends in .png, in any case: the picture its runs describe, or a swatch of\n"
    "its palette when it stores no runs. An output name that ends neither in\n"
    ".bmp nor in .png is refused (status 17). An INPUT of - reads standard\n"
    "input; an OUTPUT of - writes the BMP to standard output. Nothing else is\n"
    "printed: every outcome shows only in the exit status, and the exit\n"
    "statuses are listed in the manual page, cbm2bmp(1).\n"
    "\n"
    "  cbm2bmp --help     print this text\n"
    "  cbm2bmp --version  print the version\n"
    "\n"
    "An input named --help or --version is read as ./--help or ./--version.\n";

// Any value other than bmp2cbm counts as cbm2bmp, so a third program would need its own case here
// and in program_usage.
std::string_view program_name(Program program)
{
    return program == Program::bmp2cbm ? "bmp2cbm" : "cbm2bmp";
}

// As GNU programs print it: the program, its package when the names differ,
// the version, the copyright line of the LICENSE file and the licence.
std::string version_text(Program program)
{
    std::string text(program_name(program));
    if (program != Program::bmp2cbm) {
        text += " (bmp2cbm)";
    }
    // The macros must expand to string literals: they are joined with their neighbours at compile
    // time, and only the finished literal is added to text.
    return text + " " BMP2CBM_VERSION "\n" BMP2CBM_COPYRIGHT "\n"
                  "License " BMP2CBM_LICENSE ": <https://opensource.org/license/mit>.\n"
                  "This is free software: you are free to change and redistribute it.\n"
                  "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string_view program_usage(Program program)
{
    return program == Program::bmp2cbm ? bmp2cbm_usage : cbm2bmp_usage;
}

// Writes text whole and checks that it reached standard output.
CommandLineAnswer print(std::string_view text)
{
    // A closed pipe is then a write error, not a signal that ends the process.
    ignore_write_signals();
    // A full count from fwrite may only mean that the bytes are in stdio's buffer. The flush hands
    // them to the descriptor, where a full disk or a closed pipe shows, so both results are
    // needed.
    const std::size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
    const bool flushed = std::fflush(stdout) == 0;
    return written == text.size() && flushed && !std::ferror(stdout) ? COMMAND_LINE_ANSWERED
                                                                      : COMMAND_LINE_PRINT_FAILED;
}

}  // namespace

CommandLineAnswer answer_command_line(Program program, int argc, const char* const* argv)
{
    // argc includes the program's own name, so 2 means one argument: "bmp2cbm --help a.bmp" has
    // argc 3 and is not answered. The test also ensures that argv[1] below exists.
    if (argc != 2) {
        return COMMAND_LINE_NOT_ASKED;
    }
    const std::string_view argument = argv[1];
    if (argument == "--help") {
        return print(program_usage(program));
    }
    if (argument == "--version") {
        // The temporary string lives until the end of this statement, so the view that print takes
        // of it stays valid throughout the call.
        return print(version_text(program));
    }
    return COMMAND_LINE_NOT_ASKED;
}
