// Prints the line of every input of gif_decode_table.h, for the source root
// given as the only argument.
#include <cstdio>

#include "gif/gif_decode_table.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: print_gif_decodes SOURCE_ROOT\n");
        return 2;
    }
    for (const GifTableInput& input : gif_table_inputs(argv[1])) {
        std::printf("%s\n", gif_table_line(input).c_str());
    }
    return 0;
}
