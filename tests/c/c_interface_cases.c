/* The rules every function of the C interface keeps, case by case: the
   reasons and their texts, the options and their size, output buffers that
   are too small or missing,
   inputs that are missing, results left at 0 after a failure, and the
   largest outputs the constants promise room for.

     c_interface_cases PICTURE

   PICTURE is a picture that converts with stored runs (examples/sample.bmp). */
#include <bmp2cbm/bmp2cbm.h>

#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "c_test_support.h"

/* Shared by the cases below, so each holds whatever the last call left in it. cbm is the output
   buffer of the conversions, but cbm_cases builds its input file there. A new case has to fill or
   reset what it compares and cannot count on a buffer being zero. */
static unsigned char cbm[BMP2CBM_CBM_MAX_SIZE];
static unsigned char pixels[BMP2CBM_MAX_PIXELS];
static unsigned char palette[BMP2CBM_PALETTE_SIZE];
static unsigned char bmp[BMP2CBM_BMP_MAX_SIZE];

static void reason_texts(void)
{
    check(strcmp(bmp2cbm_version(), "2.0.0") == 0, "bmp2cbm_version", bmp2cbm_version());
    /* The text for a number outside the enum is the yardstick for the loop below: a listed reason
       that falls back to this text counts as having none. */
    const char *unknown = bmp2cbm_reason_text((enum bmp2cbm_reason)1000);
    check(unknown != NULL && unknown[0] != '\0', "a reason the library does not have has a text", "1000");
    /* Walks the numbers from OK to NULL_INPUT without a gap. A reason added behind NULL_INPUT is
       not visited until this bound moves. */
    for (int reason = BMP2CBM_REASON_OK; reason <= BMP2CBM_REASON_NULL_INPUT; ++reason) {
        const char *text = bmp2cbm_reason_text((enum bmp2cbm_reason)reason);
        check(text != NULL && text[0] != '\0' && strcmp(text, unknown) != 0, "each reason has a text",
              text != NULL ? text : "NULL");
        const char *category = bmp2cbm_category_text(bmp2cbm_category((enum bmp2cbm_reason)reason));
        check(category != NULL && category[0] != '\0', "each reason's category has a text", text);
    }
    check(bmp2cbm_category(BMP2CBM_REASON_BMP_TRUNCATED_PIXELS) == BMP2CBM_CATEGORY_TRUNCATED &&
              strcmp(bmp2cbm_category_text(BMP2CBM_CATEGORY_TRUNCATED), "truncated") == 0,
          "a truncated BMP is truncated", "bmp2cbm_category");
    check(bmp2cbm_category(BMP2CBM_REASON_BUFFER_TOO_SMALL) == BMP2CBM_CATEGORY_BAD_ARGUMENT,
          "a buffer too small is a bad argument", "bmp2cbm_category");
}

/* The defaults convert as no options do; an older caller's smaller struct
   takes the defaults for the fields it lacks, whatever lies behind it. */
static void option_cases(const struct file_bytes *sample)
{
    static unsigned char other[BMP2CBM_CBM_MAX_SIZE];
    size_t size = 0;
    size_t other_size = 0;
    unsigned long length = 0;
    struct bmp2cbm_options options;
    /* Filled with 0xA5 first, so that a field bmp2cbm_options_init left alone would keep a
       nonsense value instead of a lucky 0. */
    memset(&options, 0xA5, sizeof options);
    bmp2cbm_options_init(&options);
    check(options.size == sizeof options && options.colours == 0 && options.alpha_threshold == 128 &&
              options.frame == 1 && options.palette == NULL,
          "bmp2cbm_options_init sets the size and the defaults", "");
    /* The && chain matters: both conversions run before the sizes are compared, and memcmp runs
       only when both succeeded with equal sizes. cbm and size then stay as the reference for the
       older struct below, which is why that call writes to other. */
    check(bmp2cbm_convert(sample->data, sample->size, NULL, cbm, sizeof cbm, &size, &length) == 0 &&
              bmp2cbm_convert(sample->data, sample->size, &options, other, sizeof other, &other_size, &length) == 0 &&
              size == other_size && memcmp(cbm, other, size) == 0,
          "the default options convert as NULL does", "");

    struct bmp2cbm_options older;
    memset(&older, 0xA5, sizeof older);
    /* The size says that the struct ends just before colours. That field and everything behind it
       still hold 0xA5 bytes, so reading any of them would change the result or have the options
       refused. */
    older.size = offsetof(struct bmp2cbm_options, colours);
    check(bmp2cbm_convert(sample->data, sample->size, &older, other, sizeof other, &other_size, &length) == 0 &&
              size == other_size && memcmp(cbm, other, size) == 0,
          "a struct that ends before colours takes the defaults", "");

    bmp2cbm_options_init(&options);
    options.colours = 1;
    /* size and length are still nonzero from the conversions above, so the zeros can only come
       from this failing call. */
    check(bmp2cbm_convert(sample->data, sample->size, &options, cbm, sizeof cbm, &size, &length) ==
              BMP2CBM_REASON_BAD_OPTIONS && size == 0 && length == 0,
          "a value no option has", "colours 1");
    /* Start again from the defaults: with colours still 1 the call would give the same reason, and
       the dither would not be tested. */
    bmp2cbm_options_init(&options);
    options.dither = 7;
    check(bmp2cbm_convert(sample->data, sample->size, &options, cbm, sizeof cbm, &size, &length) ==
              BMP2CBM_REASON_BAD_OPTIONS,
          "a dither no option has", "dither 7");
}

/* A 24-bit BMP of width x height whose pixel i has the colour colour(i)
   (0xRRGGBB), bottom row first as the format stores it. */
static size_t make_bmp24(unsigned char *out, size_t capacity, unsigned width, unsigned height,
                         unsigned long (*colour)(unsigned))
{
    /* Rows are padded to a multiple of 4 bytes: 20 pixels take 60 bytes and need no padding, while
       1 pixel takes 3 and is padded to 4. */
    const size_t stride = (width * 3 + 3) / 4 * 4;
    /* 54 is the 14-byte file header and the 40-byte info header. A 20 x 20 picture comes to 54 +
       60 * 20 = 1254 bytes. */
    const size_t size = 54 + stride * height;
    if (size > capacity) {
        return 0;
    }
    /* The zeros also serve as the row padding and as the header fields not set below, among them
       the compression field, where 0 means uncompressed. */
    memset(out, 0, size);
    out[0] = 'B';
    out[1] = 'M';
    /* The file size, width and height are 4-byte little-endian fields. A size of 1254 (0x04E6) is
       stored as E6 04 00 00. */
    for (int b = 0; b < 4; ++b) {
        out[2 + b] = (unsigned char)(size >> (8 * b));
        out[18 + b] = (unsigned char)(width >> (8 * b));
        out[22 + b] = (unsigned char)(height >> (8 * b));
    }
    /* The offset of the pixels, the size of the info header, one plane and 24 bits per pixel. Each
       value fits the low byte of its field. */
    out[10] = 54;
    out[14] = 40;
    out[26] = 1;
    out[28] = 24;
    for (unsigned y = 0; y < height; ++y) {
        /* y counts from the top, so row 0 goes last in the file: with 20 rows of 60 bytes it
           starts at 54 + 60 * 19 = 1194. */
        unsigned char *row = out + 54 + stride * (height - 1 - y);
        for (unsigned x = 0; x < width; ++x) {
            const unsigned long c = colour(y * width + x);
            /* The format stores blue, green, red, so the lowest byte of 0xRRGGBB comes first. */
            row[3 * x] = (unsigned char)(c & 0xFF);
            row[3 * x + 1] = (unsigned char)((c >> 8) & 0xFF);
            row[3 * x + 2] = (unsigned char)((c >> 16) & 0xFF);
        }
    }
    return size;
}

/* 400 distinct colours, in runs of one pixel. */
static unsigned long many_colours(unsigned i) { return ((unsigned long)(i % 20) * 12 << 16) | ((unsigned long)(i / 20) * 12 << 8) | 0x40; }

/* Black and white halves. */
static unsigned long two_halves(unsigned i) { return i < 200 ? 0x000000 : 0xFFFFFF; }

/* A checkerboard of black and white, whose runs do not fit. */
static unsigned long checkerboard(unsigned i) { return ((i % 20) + (i / 20)) % 2 ? 0xFFFFFF : 0x000000; }

/* The options reach the conversion: colours reduce, a palette is stored
   whole, fit_runs stores runs, a frame past a BMP's only one is refused. */
static void options_applied(void)
{
    static unsigned char picture[2048];
    static unsigned char out[BMP2CBM_CBM_MAX_SIZE];
    size_t size = 0;
    unsigned long length = 0;
    struct bmp2cbm_options options;
    size_t picture_size = make_bmp24(picture, sizeof picture, 20, 20, many_colours);
    check(bmp2cbm_convert(picture, picture_size, NULL, out, sizeof out, &size, &length) ==
              BMP2CBM_REASON_TOO_MANY_COLOURS,
          "400 colours without options", "too many colours");
    bmp2cbm_options_init(&options);
    options.colours = 16;
    /* Byte 5 of a CBM file is its number of colours, as in the header that tallest_cbm writes. */
    check(bmp2cbm_convert(picture, picture_size, &options, out, sizeof out, &size, &length) == 0 && out[5] <= 16 &&
              out[5] >= 2,
          "colours 16 reduces to at most 16 entries", "");

    picture_size = make_bmp24(picture, sizeof picture, 20, 20, two_halves);
    /* Components run from 0 to 63, so 63, 63, 63 is white. The grey does not occur in the picture:
       it is there to show that unused entries are kept and that black becomes entry 1, not 0. */
    static const unsigned char grey_black_white[] = {32, 32, 32, 0, 0, 0, 63, 63, 63};
    bmp2cbm_options_init(&options);
    options.palette = grey_black_white;
    options.palette_count = 3;
    /* The 3 entries take 9 bytes behind the 8-byte header, so byte 17 is the first of the
       picture's data: the entry of the first run, which is black and therefore 1. */
    check(bmp2cbm_convert(picture, picture_size, &options, out, sizeof out, &size, &length) == 0 && out[5] == 3 &&
              memcmp(out + 8, grey_black_white, sizeof grey_black_white) == 0 && size > 8 + 9 && out[8 + 9] == 1,
          "a palette is stored whole, in order, and its entries are used", "");
    /* The palette pointer stays set, so the refusal is due to the count alone. */
    options.palette_count = 0;
    check(bmp2cbm_convert(picture, picture_size, &options, out, sizeof out, &size, &length) ==
              BMP2CBM_REASON_BAD_OPTIONS,
          "a palette of no entry", "palette_count 0");
    static const unsigned char black_only[] = {0, 0, 0};
    options.palette = black_only;
    options.palette_count = 1;
    check(bmp2cbm_convert(picture, picture_size, &options, out, sizeof out, &size, &length) ==
              BMP2CBM_REASON_COLOUR_NOT_IN_PALETTE,
          "white is not in a palette of black", "");

    picture_size = make_bmp24(picture, sizeof picture, 20, 20, checkerboard);
    /* Palette only shows as a width of 0 in bytes 1 and 2. The length of the runs is reported all
       the same: pixels 19 and 20 are both white, and so on at each row's end, which leaves 400 -
       19 = 381 runs of two bytes, 762 in all and well above 400. */
    check(bmp2cbm_convert(picture, picture_size, NULL, out, sizeof out, &size, &length) == 0 && out[1] == 0 &&
              out[2] == 0 && length > 400,
          "a checkerboard is palette only", "");
    bmp2cbm_options_init(&options);
    options.fit_runs = 1;
    /* With the runs stored, the file is exactly the 8-byte header, 3 bytes for each colour and the
       encoded length. The number of colours is read from the file instead of being assumed. */
    check(bmp2cbm_convert(picture, picture_size, &options, out, sizeof out, &size, &length) == 0 && length <= 400 &&
              size == 8 + 3u * out[5] + length,
          "fit_runs stores runs that fit", "");
    bmp2cbm_options_init(&options);
    options.frame = 2;
    check(bmp2cbm_convert(picture, picture_size, &options, out, sizeof out, &size, &length) ==
              BMP2CBM_REASON_NO_SUCH_FRAME,
          "a BMP has one frame", "frame 2");
}

/* One call of bmp2cbm_convert and what it must report. picture_size counts only with null_picture
   set, and capacity_change only with null_cbm clear, since a missing buffer is passed with
   capacity 0. */
struct convert_case {
    const char *name;
    int null_picture;          /* the picture pointer is NULL ... */
    size_t picture_size;       /* ... with this size; otherwise the sample's size */
    int null_cbm;              /* the buffer is NULL ... */
    long capacity_change;      /* ... or the file's size changed by this much */
    enum bmp2cbm_reason reason;  /* expected */
    int sizes_reported;        /* *cbm_size and *encoded_length are the sample's */
};

static void convert_cases(const struct file_bytes *sample)
{
    size_t size = 0;
    unsigned long length = 0;
    check(bmp2cbm_convert(sample->data, sample->size, NULL, cbm, sizeof cbm, &size, &length) == 0 && size > 8 &&
              length > 0,
          "the sample converts", "");
    /* Kept apart because every case below overwrites size and length. */
    const size_t sample_cbm_size = size;
    const unsigned long sample_length = length;
    static const struct convert_case cases[] = {
        {"exact capacity", 0, 0, 0, 0, BMP2CBM_REASON_OK, 1},
        {"capacity one byte short", 0, 0, 0, -1, BMP2CBM_REASON_BUFFER_TOO_SMALL, 1},
        {"no buffer asks for the size", 0, 0, 1, 0, BMP2CBM_REASON_BUFFER_TOO_SMALL, 1},
        {"no picture of a nonzero size", 1, 10, 0, 0, BMP2CBM_REASON_NULL_INPUT, 0},
        {"no picture of size 0 is an empty file", 1, 0, 0, 0, BMP2CBM_REASON_EMPTY_FILE, 0},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const struct convert_case *c = &cases[i];
        /* Fresh marks before each case, so that neither the buffer nor the results can pass on
           what an earlier call left. A CBM file starts with 0x63, so a written first byte cannot
           be mistaken for the mark. */
        memset(cbm, 0xA5, sizeof cbm);
        size = 12345;
        length = 12345;
        const size_t capacity = c->null_cbm ? 0 : (size_t)((long)sample_cbm_size + c->capacity_change);
        const enum bmp2cbm_reason status = bmp2cbm_convert(c->null_picture ? NULL : sample->data,
                                                           c->null_picture ? c->picture_size : sample->size, NULL,
                                                           c->null_cbm ? NULL : cbm, capacity, &size, &length);
        check(status == c->reason, "the reason", c->name);
        /* A buffer too small still reports the full size and length, which lets a caller ask first
           and then allocate. The other failures report 0 for both. */
        check(c->sizes_reported ? size == sample_cbm_size && length == sample_length : size == 0 && length == 0,
              "the size and length reported", c->name);
        /* Nothing is written unless it all fits. */
        check(status == 0 || cbm[0] == 0xA5, "the buffer is untouched", c->name);
    }
    check(bmp2cbm_convert(sample->data, sample->size, NULL, cbm, sizeof cbm, NULL, NULL) == 0,
          "results that are not wanted may be NULL", "bmp2cbm_convert");
    static const unsigned char not_a_picture[] = "hello";
    check(bmp2cbm_convert(not_a_picture, sizeof not_a_picture, NULL, cbm, sizeof cbm, &size, &length) ==
              BMP2CBM_REASON_UNKNOWN_KIND,
          "bytes of no kind that is read", "hello");
}

static void decode_cases(const struct file_bytes *sample)
{
    unsigned width = 0;
    unsigned height = 0;
    size_t count = 0;
    check(bmp2cbm_decode_picture(sample->data, sample->size, &width, &height, palette, pixels, sizeof pixels,
                                 &count) == 0 &&
              count == (size_t)width * height,
          "the sample decodes", "");
    const size_t needed = count;
    /* Values the sample is not expected to have, so that a call that leaves the results alone is
       noticed. */
    width = height = 12345;
    count = 12345;
    pixels[0] = 0xA5;
    check(bmp2cbm_decode_picture(sample->data, sample->size, &width, &height, palette, pixels, needed - 1, &count) ==
              BMP2CBM_REASON_BUFFER_TOO_SMALL,
          "pixels one short", "bmp2cbm_decode_picture");
    check((size_t)width * height == needed && count == needed && pixels[0] == 0xA5,
          "the size and count are reported, the pixels untouched", "bmp2cbm_decode_picture");
    check(bmp2cbm_decode_picture(sample->data, sample->size, NULL, NULL, NULL, pixels, needed, NULL) == 0,
          "exact capacity, no palette or size wanted", "bmp2cbm_decode_picture");
    /* 8 bytes end inside the 14-byte file header of a BMP. width, height and count still hold the
       sample's numbers here, so the zeros come from this call. */
    check(bmp2cbm_decode_picture(sample->data, 8, &width, &height, palette, pixels, needed, &count) ==
              BMP2CBM_REASON_BMP_TRUNCATED_HEADERS &&
              width == 0 && height == 0 && count == 0,
          "a cut picture: its reason, and the size 0", "bmp2cbm_decode_picture");
}

/* A CBM file of 1 x 65,535 pixels in 255 colours, 257 pixels of each: the
   widest rows (each padded to 4 bytes) and the largest colour table, so the
   largest BMP file the viewer writes. Its size. */
static size_t tallest_cbm(void)
{
    const size_t colours = 255;
    size_t at = 0;
    /* The tag 0x63, then width 1 and height 65,535 as two little-endian bytes each, then the
       number of colours. The last two bytes, the data length, are filled in once the runs are
       written. */
    const unsigned char header[] = {0x63, 1, 0, 0xFF, 0xFF, (unsigned char)colours, 0, 0};
    memcpy(cbm, header, sizeof header);
    at = sizeof header;
    /* Splitting the entry into remainder and quotient by 64 makes every colour different and keeps
       each component at 63 or less: entry 254 becomes 62, 3, 63. */
    for (size_t entry = 0; entry < colours; ++entry) {
        cbm[at++] = (unsigned char)(entry % 64);
        cbm[at++] = (unsigned char)(entry / 64);
        cbm[at++] = 63;
    }
    const size_t runs = at;
    for (size_t entry = 0; entry < colours; ++entry) {
        /* A run's length is a single byte, so 257 pixels need two pairs, 255 + 2. Over 255 entries
           that gives 255 * 257 = 65,535 pixels in 255 * 4 = 1020 bytes. */
        const unsigned char pairs[] = {(unsigned char)entry, 255, (unsigned char)entry, 2};
        memcpy(cbm + at, pairs, sizeof pairs);
        at += sizeof pairs;
    }
    const size_t data_length = at - runs;
    /* Low byte first: 1020 is 0x03FC, stored as FC 03. */
    cbm[6] = (unsigned char)(data_length & 0xFF);
    cbm[7] = (unsigned char)(data_length >> 8);
    return at;
}

static void cbm_cases(void)
{
    const size_t size = tallest_cbm();
    struct bmp2cbm_cbm_info info;
    size_t count = 0;
    /* The header's numbers are filled in although the call fails, so one call without buffers
       tells a caller how much room to provide. */
    check(bmp2cbm_read_cbm(cbm, size, &info, NULL, NULL, 0, &count) == BMP2CBM_REASON_BUFFER_TOO_SMALL &&
              info.width == 1 && info.height == 65535 && info.colour_count == 255 && info.data_length == 1020 &&
              count == BMP2CBM_MAX_PIXELS,
          "no buffer: the numbers of the tallest picture, and the count needed", "bmp2cbm_read_cbm");
    pixels[0] = 0xA5;
    check(bmp2cbm_read_cbm(cbm, size, NULL, NULL, pixels, BMP2CBM_MAX_PIXELS - 1, &count) ==
              BMP2CBM_REASON_BUFFER_TOO_SMALL &&
              count == BMP2CBM_MAX_PIXELS && pixels[0] == 0xA5,
          "pixels one short: the count needed, the pixels untouched", "bmp2cbm_read_cbm");
    /* Checks the seam between the first two entries (pixels 0 to 256 are entry 0, pixel 257 is
       entry 1), the last pixel, the last palette byte in use (764) and the first one behind it
       (765), which has to be 0. */
    check(bmp2cbm_read_cbm(cbm, size, NULL, palette, pixels, BMP2CBM_MAX_PIXELS, &count) == 0 && count == 65535 &&
              pixels[256] == 0 && pixels[257] == 1 && pixels[65534] == 254 && palette[3 * 254 + 2] == 63 &&
              palette[3 * 255] == 0,
          "the tallest picture's pixels and palette, zero behind", "bmp2cbm_read_cbm");

    size_t bmp_size = 0;
    check(bmp2cbm_view_bmp(cbm, size, NULL, 0, &bmp_size) == BMP2CBM_REASON_BUFFER_TOO_SMALL &&
              bmp_size == BMP2CBM_BMP_MAX_SIZE,
          "the largest viewer BMP is BMP2CBM_BMP_MAX_SIZE bytes", "bmp2cbm_view_bmp");
    check(bmp2cbm_view_bmp(cbm, size, bmp, BMP2CBM_BMP_MAX_SIZE - 1, &bmp_size) == BMP2CBM_REASON_BUFFER_TOO_SMALL,
          "one byte short", "bmp2cbm_view_bmp");
    check(bmp2cbm_view_bmp(cbm, size, bmp, sizeof bmp, &bmp_size) == 0 && bmp[0] == 'B' && bmp[1] == 'M',
          "room for the largest", "bmp2cbm_view_bmp");
    size_t png_size = 0;
    /* No exact size is expected here, only more than the 8 bytes of the PNG signature. */
    check(bmp2cbm_view_png(cbm, size, NULL, 0, &png_size) == BMP2CBM_REASON_BUFFER_TOO_SMALL && png_size > 8,
          "a PNG's size is asked for", "bmp2cbm_view_png");

    /* A fault: every result at 0. */
    cbm[8] = 64;
    /* Nonzero beforehand, so that the zeros below are the call's doing. cbm stays damaged from
       here on: a later case that needs the valid file has to call tallest_cbm again. */
    info.width = 7;
    count = 7;
    bmp_size = 7;
    check(bmp2cbm_read_cbm(cbm, size, &info, palette, pixels, sizeof pixels, &count) ==
              BMP2CBM_REASON_CBM_BAD_COMPONENT &&
              info.width == 0 && info.height == 0 && info.colour_count == 0 && info.data_length == 0 && count == 0,
          "a component of 64: its reason, the numbers 0", "bmp2cbm_read_cbm");
    check(bmp2cbm_view_bmp(cbm, size, bmp, sizeof bmp, &bmp_size) == BMP2CBM_REASON_CBM_BAD_COMPONENT &&
              bmp_size == 0,
          "a component of 64: its reason, the size 0", "bmp2cbm_view_bmp");
    check(bmp2cbm_read_cbm(NULL, 8, &info, NULL, NULL, 0, NULL) == BMP2CBM_REASON_NULL_INPUT,
          "no file of a nonzero size", "bmp2cbm_read_cbm");
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: c_interface_cases PICTURE\n");
        return 2;
    }
    struct file_bytes sample = read_file(argv[1]);
    check(sample.data != NULL && sample.size > 8, "the sample picture can be read", argv[1]);
    /* Only a missing picture ends the run early, since the cases below read from it. The exit
       status is 2 for wrong usage and 1 for a failed check. */
    if (sample.data == NULL) {
        return 1;
    }
    reason_texts();
    option_cases(&sample);
    options_applied();
    convert_cases(&sample);
    decode_cases(&sample);
    cbm_cases();
    free_file(&sample);
    printf("%d checks failed\n", failed_checks);
    return failed_checks == 0 ? 0 : 1;
}
