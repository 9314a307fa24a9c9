/* The rules every function of the C interface keeps, case by case: the
   statuses and their texts, output buffers that are too small or missing,
   inputs that are missing, results left at 0 after a failure, and the
   largest outputs the constants promise room for.

     c_interface_cases PICTURE

   PICTURE is a picture that converts with stored runs (examples/sample.bmp). */
#include <bmp2cbm/c.h>

#include <stdio.h>
#include <string.h>

#include "c_test_support.h"

/* Calls the C interface with good, short and missing arguments and compares the statuses, sizes
   and buffers with expected values. The four buffers have the sizes the constants promise and are
   shared by all the groups that main runs. Each group overwrites what the one before left, so a
   case that looks at a buffer must fill or mark it first. The picture given on the command line
   feeds the convert and decode groups; the CBM group builds its own file in cbm. */
static unsigned char cbm[BMP2CBM_CBM_MAX_SIZE];
static unsigned char pixels[BMP2CBM_MAX_PIXELS];
static unsigned char palette[BMP2CBM_PALETTE_SIZE];
static unsigned char bmp[BMP2CBM_BMP_MAX_SIZE];

static void status_texts(void)
{
    check(strcmp(bmp2cbm_version(), BMP2CBM_VERSION) == 0, "bmp2cbm_version is the header's version",
          bmp2cbm_version());
    /* The text for 13 stands for an unknown status and is the reference in the loop below. 13 must
       stay outside the range looped over, or it would be compared with itself and fail. */
    const char *unknown = bmp2cbm_status_text(13);
    check(unknown != NULL && bmp2cbm_status_text(-1) != NULL && bmp2cbm_status_text(1000) != NULL,
          "a status bmp2cbm does not have has a text", "13, -1, 1000");
    for (int status = BMP2CBM_STATUS_OK; status <= BMP2CBM_STATUS_NOT_PRINTED; ++status) {
        const char *text = bmp2cbm_status_text(status);
        check(text != NULL && text[0] != '\0' && strcmp(text, unknown) != 0, "each status has a text of its own",
              text != NULL ? text : "NULL");
        /* Comparing with the lower statuses only takes each pair once: 3 is held against 0, 1 and
           2. A NULL text passes here because the check above has reported it. */
        for (int other = BMP2CBM_STATUS_OK; other < status; ++other) {
            check(text == NULL || strcmp(text, bmp2cbm_status_text(other)) != 0, "no two statuses share a text",
                  text != NULL ? text : "NULL");
        }
    }
    /* bmp2cbm --check prints these. */
    check(strcmp(bmp2cbm_status_text(BMP2CBM_STATUS_TRUNCATED), "truncated") == 0, "status 5 is truncated",
          bmp2cbm_status_text(BMP2CBM_STATUS_TRUNCATED));
    check(strcmp(bmp2cbm_status_text(BMP2CBM_STATUS_CORRUPT), "corrupt") == 0, "status 8 is corrupt",
          bmp2cbm_status_text(BMP2CBM_STATUS_CORRUPT));
}

/* One row is one call that departs from a good one; a row of zeros in the argument fields is the
   sample with a buffer of exactly the right size. */
struct convert_case {
    const char *name;
    int null_picture;          /* the picture pointer is NULL ... */
    /* Read only when null_picture is set. */
    size_t picture_size;       /* ... with this size; otherwise the sample's size */
    int null_cbm;              /* the buffer is NULL ... */
    /* Ignored when null_cbm is set, as the capacity is then 0. */
    long capacity_change;      /* ... or the file's size changed by this much */
    int status;                /* expected */
    /* When 0, both results must be 0 instead. */
    int sizes_reported;        /* *cbm_size and *encoded_length are the sample's */
};

static void convert_cases(const struct file_bytes *sample)
{
    /* A first call with ample room learns the sample's size and length, against which every row
       below is measured. */
    size_t size = 0;
    long length = 0;
    check(bmp2cbm_convert(sample->data, sample->size, cbm, sizeof cbm, &size, &length) == 0 && size > 8 &&
              length > 0,
          "the sample converts", "");
    const size_t sample_cbm_size = size;
    const long sample_length = length;
    /* A short or missing buffer still reports the size needed, so a caller can ask first and then
       allocate; an unusable picture reports 0. */
    static const struct convert_case cases[] = {
        {"exact capacity", 0, 0, 0, 0, BMP2CBM_STATUS_OK, 1},
        {"capacity one byte short", 0, 0, 0, -1, BMP2CBM_STATUS_WRITE_FAILED, 1},
        {"no buffer asks for the size", 0, 0, 1, 0, BMP2CBM_STATUS_WRITE_FAILED, 1},
        {"no picture of a nonzero size", 1, 10, 0, 0, BMP2CBM_STATUS_CANNOT_READ, 0},
        {"no picture of size 0 is an empty file", 1, 0, 0, 0, BMP2CBM_STATUS_TRUNCATED, 0},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const struct convert_case *c = &cases[i];
        /* 0xA5 marks the buffer as unwritten. It differs from 0x63, the first byte of a CBM file,
           so even a partly written file would show. */
        memset(cbm, 0xA5, sizeof cbm);
        /* Neither result starts at 0, so a call that forgot to clear them after a failure would be
           noticed. */
        size = 12345;
        length = 12345;
        /* The sum is taken in long because the change can be negative: 1000 bytes and -1 give a
           capacity of 999. */
        const size_t capacity = c->null_cbm ? 0 : (size_t)((long)sample_cbm_size + c->capacity_change);
        const int status = bmp2cbm_convert(c->null_picture ? NULL : sample->data,
                                           c->null_picture ? c->picture_size : sample->size,
                                           c->null_cbm ? NULL : cbm, capacity, &size, &length);
        check(status == c->status, "the status", c->name);
        check(c->sizes_reported ? size == sample_cbm_size && length == sample_length : size == 0 && length == 0,
              "the size and length reported", c->name);
        /* Nothing is written unless it all fits. */
        check(status == 0 || cbm[0] == 0xA5, "the buffer is untouched", c->name);
    }
    check(bmp2cbm_convert(sample->data, sample->size, cbm, sizeof cbm, NULL, NULL) == 0,
          "results that are not wanted may be NULL", "bmp2cbm_convert");
    static const unsigned char not_a_picture[] = "hello";
    /* sizeof counts the closing zero, so 6 bytes go in. They are expected to be of an unknown
       kind, not truncated like the empty picture above. */
    check(bmp2cbm_convert(not_a_picture, sizeof not_a_picture, cbm, sizeof cbm, &size, &length) ==
              BMP2CBM_STATUS_UNKNOWN_KIND,
          "bytes of no kind that is read", "hello");
}

static void decode_cases(const struct file_bytes *sample)
{
    unsigned width = 0;
    unsigned height = 0;
    check(bmp2cbm_decode_picture(sample->data, sample->size, pixels, sizeof pixels, palette, &width, &height) == 0,
          "the sample decodes", "");
    /* The pixel count comes from the size just decoded, and the capacities below are set from it. */
    const size_t count = (size_t)width * height;
    /* Left unset, these would multiply to 152,399,025, far more than the pixels buffer holds, so
       they cannot pass for count. */
    width = height = 12345;
    pixels[0] = 0xA5;
    check(bmp2cbm_decode_picture(sample->data, sample->size, pixels, count - 1, palette, &width, &height) ==
              BMP2CBM_STATUS_WRITE_FAILED,
          "pixels one short", "bmp2cbm_decode_picture");
    check((size_t)width * height == count && pixels[0] == 0xA5, "the size is reported, the pixels untouched",
          "bmp2cbm_decode_picture");
    check(bmp2cbm_decode_picture(sample->data, sample->size, pixels, count, NULL, NULL, NULL) == 0,
          "exact capacity, no palette or size wanted", "bmp2cbm_decode_picture");
    /* width and height still hold the sample's size from the short call, so finding 0 proves that
       this failure cleared them. main checks that the sample is longer than 8 bytes, which makes
       this a real cut. */
    check(bmp2cbm_decode_picture(sample->data, 8, pixels, count, palette, &width, &height) ==
              BMP2CBM_STATUS_TRUNCATED && width == 0 && height == 0,
          "a cut picture: its status, and the size 0", "bmp2cbm_decode_picture");
}

/* A CBM file of 1 x 65,535 pixels in 255 colours, 257 pixels of each: the
   widest rows (each padded to 4 bytes) and the largest colour table, so the
   largest BMP file the viewer writes. Its size. */
static size_t tallest_cbm(void)
{
    const size_t colours = 255;
    size_t at = 0;
    /* Tag, width 1 and height 65,535 with the low byte first, colour count, then two bytes of data
       length that are filled in once the runs are written. */
    const unsigned char header[] = {0x63, 1, 0, 0xFF, 0xFF, (unsigned char)colours, 0, 0};
    memcpy(cbm, header, sizeof header);
    at = sizeof header;
    /* Components may not exceed 63, so the entry number is split over two of them: entry 70
       becomes 6, 1, 63 and the last, 254, becomes 62, 3, 63. No two entries are alike. */
    for (size_t entry = 0; entry < colours; ++entry) {
        cbm[at++] = (unsigned char)(entry % 64);
        cbm[at++] = (unsigned char)(entry / 64);
        cbm[at++] = 63;
    }
    const size_t runs = at;
    for (size_t entry = 0; entry < colours; ++entry) {
        /* Pairs of colour index and run length. A length is one byte, so 257 pixels need two runs,
           255 and 2. */
        const unsigned char pairs[] = {(unsigned char)entry, 255, (unsigned char)entry, 2};
        memcpy(cbm + at, pairs, sizeof pairs);
        at += sizeof pairs;
    }
    const size_t data_length = at - runs;
    /* 255 colours of 4 bytes make 1020, stored as 252 and 3, since 3 * 256 + 252 = 1020. */
    cbm[6] = (unsigned char)(data_length & 0xFF);
    cbm[7] = (unsigned char)(data_length >> 8);
    return at;
}

/* Works on one file throughout: first intact, then with a single byte spoilt. The spoiling must
   come last, as the earlier checks need the good file. */
static void cbm_cases(void)
{
    const size_t size = tallest_cbm();
    struct bmp2cbm_cbm_header header;
    check(bmp2cbm_read_cbm_header(cbm, size, &header) == 0 && header.width == 1 && header.height == 65535 &&
              header.colour_count == 255 && header.data_length == 1020,
          "the header of the tallest picture", "bmp2cbm_read_cbm_header");
    check(bmp2cbm_read_cbm_header(cbm, size, NULL) == 0, "a header not wanted", "bmp2cbm_read_cbm_header");

    size_t count = 0;
    pixels[0] = 0xA5;
    check(bmp2cbm_read_cbm_pixels(cbm, size, pixels, BMP2CBM_MAX_PIXELS - 1, &count) == BMP2CBM_STATUS_WRITE_FAILED &&
              count == BMP2CBM_MAX_PIXELS && pixels[0] == 0xA5,
          "pixels one short: the count needed, the pixels untouched", "bmp2cbm_read_cbm_pixels");
    /* The indices are checked at the edges of runs: pixels 0 to 256 are colour 0, 257 starts
       colour 1, and the last pixel is colour 254. */
    check(bmp2cbm_read_cbm_pixels(cbm, size, pixels, BMP2CBM_MAX_PIXELS, &count) == 0 && count == 65535 &&
              pixels[256] == 0 && pixels[257] == 1 && pixels[65534] == 254,
          "the tallest picture's pixels", "bmp2cbm_read_cbm_pixels");

    size_t bmp_size = 0;
    /* Without a buffer the call only asks for the size. The rows alone take 65,535 * 4 = 262,140
       bytes. */
    check(bmp2cbm_write_viewer_bmp(cbm, size, NULL, 0, &bmp_size) == BMP2CBM_STATUS_WRITE_FAILED &&
              bmp_size == BMP2CBM_BMP_MAX_SIZE,
          "the largest viewer BMP is BMP2CBM_BMP_MAX_SIZE bytes", "bmp2cbm_write_viewer_bmp");
    check(bmp2cbm_write_viewer_bmp(cbm, size, bmp, BMP2CBM_BMP_MAX_SIZE - 1, &bmp_size) ==
              BMP2CBM_STATUS_WRITE_FAILED,
          "one byte short", "bmp2cbm_write_viewer_bmp");
    check(bmp2cbm_write_viewer_bmp(cbm, size, bmp, sizeof bmp, &bmp_size) == 0 && bmp[0] == 'B' && bmp[1] == 'M',
          "room for the largest", "bmp2cbm_write_viewer_bmp");

    /* A fault: every result at 0. */
    cbm[8] = 64;
    /* Byte 8 is the first component of the colour table, right behind the header, and 64 is one
       above the limit. The results are made nonzero here, while the other header fields keep their
       values from the good read, so a 0 afterwards was set by the failing call. */
    header.width = 7;
    count = 7;
    bmp_size = 7;
    check(bmp2cbm_read_cbm_header(cbm, size, &header) == BMP2CBM_STATUS_CORRUPT && header.width == 0 &&
              header.height == 0 && header.colour_count == 0 && header.data_length == 0,
          "a component of 64: corrupt, the header 0", "bmp2cbm_read_cbm_header");
    /* The palette call has no count or size to clear, so only its status is checked. */
    check(bmp2cbm_read_cbm_palette(cbm, size, palette) == BMP2CBM_STATUS_CORRUPT, "a component of 64",
          "bmp2cbm_read_cbm_palette");
    check(bmp2cbm_read_cbm_pixels(cbm, size, pixels, sizeof pixels, &count) == BMP2CBM_STATUS_CORRUPT && count == 0,
          "a component of 64: corrupt, the count 0", "bmp2cbm_read_cbm_pixels");
    check(bmp2cbm_write_viewer_bmp(cbm, size, bmp, sizeof bmp, &bmp_size) == BMP2CBM_STATUS_CORRUPT && bmp_size == 0,
          "a component of 64: corrupt, the size 0", "bmp2cbm_write_viewer_bmp");
    check(bmp2cbm_read_cbm_header(NULL, 8, &header) == BMP2CBM_STATUS_CANNOT_READ, "no file of a nonzero size",
          "bmp2cbm_read_cbm_header");
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: c_interface_cases PICTURE\n");
        return 2;
    }
    struct file_bytes sample = read_file(argv[1]);
    check(sample.data != NULL && sample.size > 8, "the sample picture can be read", argv[1]);
    /* The convert and decode groups read through this pointer, so the run stops here; other failed
       checks are counted and the run goes on. */
    if (sample.data == NULL) {
        return 1;
    }
    status_texts();
    convert_cases(&sample);
    decode_cases(&sample);
    cbm_cases();
    free_file(&sample);
    printf("%d checks failed\n", failed_checks);
    /* Exit status 1 means failed checks or an unreadable picture, 2 a wrong command line. */
    return failed_checks == 0 ? 0 : 1;
}
