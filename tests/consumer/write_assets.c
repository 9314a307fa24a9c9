/* Writes each CBM file that assets.h holds into the folder given, under its
   own name, so that the test compares them with the files bmp2cbm wrote;
   and checks that each array's size constant is its size. */
#include <stdio.h>

#include "assets.h"

unsigned long png_user_version(void);

static int write_asset(const char *folder, const char *name, const unsigned char *bytes, size_t size,
                       unsigned long size_constant)
{
    if (size != size_constant) {
        fprintf(stderr, "%s: the array holds %zu bytes, its size constant says %lu\n", name, size, size_constant);
        return 1;
    }
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", folder, name);
    FILE *file = fopen(path, "wb");
    if (file == NULL || fwrite(bytes, 1, size, file) != size || fclose(file) != 0) {
        fprintf(stderr, "%s: cannot write\n", path);
        return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    if (argc != 2 || png_user_version() == 0) {
        return 2;
    }
    int failed = write_asset(argv[1], "sample.cbm", sample_cbm, sizeof sample_cbm, sample_cbm_size);
    failed |= write_asset(argv[1], "palette.cbm", palette_cbm, sizeof palette_cbm, palette_cbm_size);
    failed |= write_asset(argv[1], "swatch.cbm", swatch_cbm, sizeof swatch_cbm, swatch_cbm_size);
#ifdef CONSUMER_GIF
    failed |= write_asset(argv[1], "animation.cbm", animation_cbm, sizeof animation_cbm, animation_cbm_size);
#endif
    return failed;
}
