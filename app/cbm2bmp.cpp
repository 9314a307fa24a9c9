// cbm2bmp INPUT.cbm OUTPUT.bmp: checks a CBM file and writes what it holds
// as an 8-bit BMP picture: the picture its runs describe, or a swatch of its
// palette when no runs are stored. Prints nothing; every outcome shows only
// in the exit status.
#include <new>

#include "app/command_line.h"
#include "app/viewer_exit_status.h"
#include "bmp/bmp_file.h"
#include "cbm/cbm_file.h"
#include "cbm/cbm_view.h"
#include "image/file_io.h"

namespace {

int view(const std::string& input, const std::string& output)
{
    if (names_same_file(input, output)) {
        return VIEWER_EXIT_WOULD_REPLACE_INPUT;
    }
    CbmImage cbm;
    if (const CbmReadStatus loaded = load_cbm(input, cbm); loaded != CBM_READ_OK) {
        return viewer_exit_status_for(loaded);
    }
    IndexedImage picture;
    const CbmViewStatus made = is_palette_only(cbm) ? make_swatch(cbm, picture) : expand_cbm(cbm, picture);
    const std::size_t table_size = cbm.colour_count;
    free_cbm_image(cbm);
    if (made != CBM_VIEW_OK) {
        return VIEWER_EXIT_NO_PICTURE;
    }
    const BmpWriteStatus saved = save_bmp(output, picture, table_size);
    free_indexed_image(picture);
    switch (saved) {
    case BMP_WRITE_OK: return VIEWER_EXIT_WRITTEN;
    case BMP_WRITE_CREATE_FAILED:
    case BMP_WRITE_WRITE_FAILED:
    case BMP_WRITE_REPLACE_FAILED: return VIEWER_EXIT_WRITE_FAILED;
    default: return VIEWER_EXIT_NO_PICTURE;
    }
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
        return viewer_exit_status_for(CBM_READ_NO_MEMORY);
    }
}
