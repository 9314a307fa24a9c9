/* Uses the installed bmp2cbm library through its C interface: converts a
   picture held in memory into CBM bytes and prints the colour count and the
   length of the encoded pixel data, as consumer.cpp does.

     consumer_c PICTURE */
#include <bmp2cbm/bmp2cbm.h>

#include <stdio.h>

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: consumer_c PICTURE\n");
        return 1;
    }
    FILE *file = fopen(argv[1], "rb");
    if (file == NULL) {
        perror(argv[1]);
        return 2;
    }
    /* No decoder reads past the first 2 MiB of a file. */
    static unsigned char picture[2u << 20];
    const size_t picture_size = fread(picture, 1, sizeof picture, file);
    fclose(file);

    static unsigned char cbm[BMP2CBM_CBM_MAX_SIZE];
    size_t cbm_size = 0;
    unsigned long encoded_length = 0;
    const enum bmp2cbm_reason reason =
        bmp2cbm_convert(picture, picture_size, NULL, cbm, sizeof cbm, &cbm_size, &encoded_length);
    if (reason != BMP2CBM_REASON_OK) {
        fprintf(stderr, "%s: %s\n", argv[1], bmp2cbm_reason_text(reason));
        return 2;
    }
    printf("colours %d, encoded length %lu\n", cbm[5], encoded_length);
    return 0;
}
