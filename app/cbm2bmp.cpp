// cbm2bmp INPUT.cbm OUTPUT.bmp: checks a CBM file and writes what it holds
// as an 8-bit BMP picture, or an 8-bit palette PNG when the output name ends
// in ".png" in any case: the picture its runs describe, or a swatch of its
// palette when no runs are stored. Prints nothing; every outcome shows only
// in the exit status.
#include <algorithm>
#include <cctype>
#include <new>
#include <string_view>

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/signals.h"
#include "bmp2cbm/bmp/bmp_file.h"
#include "bmp2cbm/cbm/cbm_file.h"
#include "bmp2cbm/cbm/cbm_view.h"
#include "bmp2cbm/file/same_file.h"
#include "bmp2cbm/png/png_file.h"

using namespace bmp2cbm;

namespace {

bool names_png_file(std::string_view name)
{
    constexpr std::string_view extension = ".png";
    return name.size() >= extension.size() &&
           std::equal(extension.begin(), extension.end(), name.end() - extension.size(), [](char e, char c) {
               return e == std::tolower(static_cast<unsigned char>(c));
           });
}

int view(const std::string& input, const std::string& output)
{
    if (names_same_file(input, output)) {
        return VIEWER_EXIT_WOULD_REPLACE_INPUT;
    }
    CbmImage cbm;
    if (const Reason loaded = load_cbm(input, cbm); loaded != Reason::ok) {
        return viewer_exit_for(loaded);
    }
    IndexedImage picture;
    const Reason made = view_cbm(cbm, picture);
    const std::size_t table_size = cbm.colour_count;
    free_cbm_image(cbm);
    if (made != Reason::ok) {
        return viewer_exit_for(made);
    }
    const Reason saved =
        names_png_file(output) ? save_png(output, picture, table_size) : save_bmp(output, picture, table_size);
    free_indexed_image(picture);
    return viewer_exit_for(saved);
}

}  // namespace

int main(int argc, char** argv)
{
    if (const CommandLineAnswer answer = answer_command_line(Program::cbm2bmp, argc, argv);
        answer != COMMAND_LINE_NOT_ASKED) {
        return answer == COMMAND_LINE_ANSWERED ? VIEWER_EXIT_WRITTEN : VIEWER_EXIT_WRITE_FAILED;
    }
    if (argc < 3) {
        return VIEWER_EXIT_MISSING_ARGUMENT;
    }
    ignore_write_signals();
    try {
        return view(argv[1], argv[2]);
    } catch (const std::bad_alloc&) {
        return VIEWER_EXIT_NO_MEMORY;
    }
}
