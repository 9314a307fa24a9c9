/* Uses the installed bmp2cbm library through its C interface: converts a
   picture held in memory into CBM bytes and prints the colour count and the
   length of the encoded pixel data, as consumer.cpp does.

     consumer_c PICTURE */
#include <bmp2cbm/c.h>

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
    long encoded_length = 0;
    const int status = bmp2cbm_convert(picture, picture_size, cbm, sizeof cbm, &cbm_size, &encoded_length);
    if (status != 0) {
        fprintf(stderr, "%s: %s\n", argv[1], bmp2cbm_status_text(status));
        return status;
    }
    printf("colours %d, encoded length %ld\n", cbm[5], encoded_length);
    return 0;
}
