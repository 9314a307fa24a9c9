// make_pictures DIRECTORY: writes the four benchmark pictures, 320 x 200,
// as DIRECTORY/one_colour.bmp, sprite_sheet.bmp, noise.bmp and
// small_sprites.bmp.
#include <cstdio>
#include <string>

#include "bench/pictures.h"
#include "bmp2cbm/file/file_write_internal.h"

using namespace bmp2cbm;

// Names each file from picture_name, so "out" gives "out/one_colour.bmp". The first write that
// fails ends the run with status 1, the same as for a missing argument, and pictures already
// written stay in the directory.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: make_pictures DIRECTORY\n", stderr);
        return 1;
    }
    const std::string directory = argv[1];
    for (const BenchPicture kind : all_picture_kinds) {
        const std::string path = directory + "/" + picture_name(kind) + ".bmp";
        if (write_file(path, picture_bmp(kind, 320, 200), false) != Reason::ok) {
            std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
