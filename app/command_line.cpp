/*
 * Holds the fixed texts both programs print about themselves and writes them out. Usage and
 * version go to standard output through print, which reports whether the whole text got there, so
 * that the caller can turn a failure into its exit status. Usage errors go to standard error
 * instead and yield the status itself. The Program value passed in selects the name, the text and
 * the status, and nothing is kept between calls.
 */
#include "app/command_line.h"

#include <cstdio>
#include <string>

#include "app/exit_status.h"
#include "app/signals.h"
#include "bmp2cbm/version.h"

namespace {

// Adjacent literals join into one text, so every line needs its own \n. The view takes its length
// from the joined literal, and print writes exactly that many bytes.
constexpr std::string_view bmp2cbm_usage =
    "Usage: bmp2cbm PICTURE\n"
    "  or:  bmp2cbm [OPTION]... [--] PICTURE...\n"
    "Converts pictures (BMP, PNG or GIF files) to CBM files.\n"
    "\n"
    "With one PICTURE and no option, writes the CBM file beside it (ART.BMP gives\n"
    "ART.cbm) and prints the length of the encoded pixel data, without a line end;\n"
    "every failure shows only in the exit status.\n"
    "\n"
    "With options, converts every PICTURE in order, says every failure on standard\n"
    "error and ends with the status of the first; '-' reads standard input.\n"
    "\n"
    "Output:\n"
    "  -o, --output=FILE        the output of the one PICTURE ('-': standard output)\n"
    "  -d, --output-dir=DIR     every output into DIR under its usual name\n"
    "      --check              write nothing; print what converting each gives\n"
    "  -v, --verbose            a line per converted picture on standard output\n"
    "  -q, --quiet              no warnings\n"
    "      --need-pixels        a picture whose runs would not be stored fails\n"
    "  -j, --jobs=N             convert N pictures at a time (default: processors)\n"
    "      --no-sync            do not flush outputs to disk (scratch outputs)\n"
    "Colours:\n"
    "  -c, --colours=N          reduce pictures with more than N colours (2 to 255)\n"
    "      --dither=MODE        none (default), ordered or diffusion\n"
    "      --fit-runs           change pixels at least error until the runs fit\n"
    "      --transparent=COLOUR transparent pixels take COLOUR (RRGGBB, #RRGGBB or\n"
    "                           R,G,B), stored as palette entry 0\n"
    "      --alpha-threshold=N  alpha below N is transparent (default 128)\n"
    "      --palette=FILE       store FILE's palette (CBM, picture, .gpl, .pal, hex)\n"
    "      --shared-palette     one palette over all pictures of the run\n"
    "      --write-palette=FILE save the run's palette as a GIMP .gpl file\n"
    "Size and frames:\n"
    "      --tiles=WxH          cut each picture into tiles of W x H pixels\n"
    "      --fit-size[=pixels]  scale a picture over 65,535 pixels down to fit\n"
    "      --frame=N            frame N of an animated GIF (1 is the first)\n"
    "      --frames             every frame of an animated GIF\n"
    "  -h, --help               print this text\n"
    "  -V, --version            print the version\n"
    "\n"
    "Exit statuses and details: bmp2cbm(1).\n";

// The statement about standard error holds for errors that go through report_usage_error; a plain
// call with fewer than two arguments ends with status 1 and prints nothing.
constexpr std::string_view cbm2bmp_usage =
    "Usage: cbm2bmp [--] INPUT.cbm OUTPUT.bmp\n"
    "  or:  cbm2bmp [--] INPUT.cbm OUTPUT.png\n"
    "  or:  cbm2bmp --check CBM...\n"
    "Checks the CBM file INPUT.cbm and writes what it holds as a BMP picture, or\n"
    "as an 8-bit palette PNG picture when the output name ends in .png: the\n"
    "picture its runs describe, or a swatch of its palette when it stores no runs.\n"
    "An INPUT of - reads standard input; an OUTPUT of - writes the BMP to standard\n"
    "output. Every outcome shows in the exit status; usage errors are also said on\n"
    "standard error.\n"
    "\n"
    "      --check    write nothing; print for each CBM file its size, colours and\n"
    "                 bytes of runs, or why it is refused\n"
    "  -h, --help     print this text\n"
    "  -V, --version  print the version\n"
    "\n"
    "Exit statuses and details: cbm2bmp(1).\n";

// The views point at string literals, so they stay valid for the whole run and may be returned
// without a copy.
std::string_view program_name(Program program)
{
    return program == Program::bmp2cbm ? "bmp2cbm" : "cbm2bmp";
}

// As GNU programs print it: the program, its package when the names differ,
// the version, the copyright line of the LICENSE file and the licence.
std::string version_text(Program program)
{
    std::string text(program_name(program));
    // For cbm2bmp the first line starts "cbm2bmp (bmp2cbm) "; for bmp2cbm the name is followed
    // directly by the version.
    if (program != Program::bmp2cbm) {
        text += " (bmp2cbm)";
    }
    // The BMP2CBM_ macros must expand to string literals, because they are joined with their
    // neighbours before the + is applied.
    return text + " " BMP2CBM_VERSION "\n" BMP2CBM_COPYRIGHT "\n"
                  "License " BMP2CBM_LICENSE ": <https://opensource.org/license/mit>.\n"
                  "This is free software: you are free to change and redistribute it.\n"
                  "There is NO WARRANTY, to the extent permitted by law.\n";
}

// Writes text whole and checks that it reached standard output.
bool print(std::string_view text)
{
    // A closed pipe is then a write error, not a signal that ends the process.
    ignore_write_signals();
    // A full count here may only mean that the bytes reached the stdio buffer, so it does not yet
    // prove that they were written.
    const std::size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
    // Flushing forces the buffered bytes out, so that a full disk or closed pipe shows up now,
    // while the caller can still choose its exit status.
    const bool flushed = std::fflush(stdout) == 0;
    return written == text.size() && flushed && !std::ferror(stdout);
}

}  // namespace

bool print_usage(Program program)
{
    return print(program == Program::bmp2cbm ? bmp2cbm_usage : cbm2bmp_usage);
}

bool print_version(Program program) { return print(version_text(program)); }

int report_usage_error(Program program, std::string_view message)
{
    // Copied into a string because %s needs a terminated text, which a string_view does not
    // promise.
    const std::string name(program_name(program));
    // The precision given to %.*s limits the read to the message's own length, so the message
    // needs no terminator either; printf takes that precision as an int, hence the cast.
    std::fprintf(stderr, "%s: %.*s\nTry '%s --help'.\n", name.c_str(), static_cast<int>(message.size()),
                 message.data(), name.c_str());
    // Gives 13 for bmp2cbm and 18 for cbm2bmp. The two statuses belong to different enums, so each
    // is made an int first to give the conditional one plain type.
    return program == Program::bmp2cbm ? int{CONVERTER_EXIT_USAGE} : int{VIEWER_EXIT_USAGE};
}
