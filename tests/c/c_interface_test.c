/* The C interface against the C++ interface and the commands, on the
   fixture pictures: every function gives the same status and the same
   bytes.

     c_interface_test BMP2CBM CBM2BMP CPP_RESULTS DIRECTORY...

   Each BMP, PNG or GIF file below the directories is copied into a scratch
   directory and
   - converted by bmp2cbm_convert, by the C++ interface (cpp_results) and by
     the bmp2cbm command: the same status, encoded length and CBM bytes;
   - decoded by bmp2cbm_decode_picture and the C++ interface: the same
     status, size, pixels and palette.
   Each CBM file converted, and a damaged copy of it (a different damage
   for each picture in turn), is read by bmp2cbm_read_cbm and shown by
   bmp2cbm_view_bmp and bmp2cbm_view_png, by the C++ interface and by the
   cbm2bmp command: the same reasons, numbers, palette, pixels and BMP and
   PNG bytes. Reasons are compared as numbers with the C++ ones; with the
   commands, through the exit status of their category. */
#define _POSIX_C_SOURCE 200809L

#include <bmp2cbm/bmp2cbm.h>

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "c_test_support.h"

static unsigned char cbm_bytes[BMP2CBM_CBM_MAX_SIZE];
static unsigned char pixels[BMP2CBM_MAX_PIXELS];
static unsigned char palette[BMP2CBM_PALETTE_SIZE];
static unsigned char bmp_bytes[BMP2CBM_BMP_MAX_SIZE];
static unsigned char png_bytes[2 * BMP2CBM_BMP_MAX_SIZE];

/* bmp2cbm's exit status for a reason: that of its category. */
static int converter_status_of(enum bmp2cbm_reason reason)
{
    static const int statuses[] = {
        0,   /* ok */
        2,   /* cannot read */
        3,   /* unknown kind */
        4,   /* no memory */
        5,   /* truncated */
        6,   /* unsupported */
        7,   /* too large */
        8,   /* corrupt */
        9,   /* too many colours */
        11,  /* cannot write */
        8,   /* bad argument */
    };
    const int category = (int)bmp2cbm_category(reason);
    return category >= 0 && category < (int)(sizeof statuses / sizeof statuses[0]) ? statuses[category] : -1;
}

/* The fixtures: paths below the directories given, in the order found. */
static char **fixtures = NULL;
static size_t fixture_count = 0;

static int is_picture_name(const char *name)
{
    const char *dot = strrchr(name, '.');
    return dot != NULL && (strcasecmp(dot, ".bmp") == 0 || strcasecmp(dot, ".png") == 0 ||
                           strcasecmp(dot, ".gif") == 0);
}

static void add_fixture(const char *path)
{
    char **grown = realloc(fixtures, (fixture_count + 1) * sizeof *fixtures);
    if (grown == NULL) {
        exit(2);
    }
    fixtures = grown;
    fixtures[fixture_count] = malloc(strlen(path) + 1);
    if (fixtures[fixture_count] == NULL) {
        exit(2);
    }
    strcpy(fixtures[fixture_count++], path);
}

static void find_fixtures(const char *directory)
{
    DIR *listing = opendir(directory);
    if (listing == NULL) {
        return;
    }
    for (const struct dirent *entry; (entry = readdir(listing)) != NULL;) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        char path[4096];
        snprintf(path, sizeof path, "%s/%s", directory, entry->d_name);
        struct stat info;
        if (stat(path, &info) != 0) {
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            find_fixtures(path);
        } else if (S_ISREG(info.st_mode) && is_picture_name(entry->d_name)) {
            add_fixture(path);
        }
    }
    closedir(listing);
}

static int same_bytes(const unsigned char *data, size_t size, const char *path)
{
    struct file_bytes file = read_file(path);
    const int same = file.data != NULL && file.size == size && (size == 0 || memcmp(file.data, data, size) == 0);
    free_file(&file);
    return same;
}

static int same_text(const char *text, const char *path)
{
    return same_bytes((const unsigned char *)text, strlen(text), path);
}

/* path with suffix appended, in a buffer of its own for each of a few at
   once. */
static const char *with_suffix(const char *path, const char *suffix)
{
    static char buffers[4][4096];
    static int next = 0;
    char *buffer = buffers[next++ % 4];
    snprintf(buffer, sizeof buffers[0], "%s%s", path, suffix);
    return buffer;
}

/* cbm2bmp's status for a CBM file, as bmp2cbm reports the same fault: the
   faults cbm2bmp names one by one are corrupt to bmp2cbm. */
static int converter_status_of_viewer(int viewer_status)
{
    static const int statuses[] = {
        0,   /* written */
        1,   /* missing argument */
        2,   /* cannot read */
        4,   /* out of memory */
        3,   /* not a CBM file */
        5,   /* truncated */
        8,   /* bytes to spare */
        7,   /* too large */
        8, 8, 8, 8, 8,  /* odd length, component, index, zero run, run total */
    };
    return viewer_status >= 0 && viewer_status < (int)(sizeof statuses / sizeof statuses[0]) ? statuses[viewer_status]
                                                                                                : -1;
}

/* The damage of the nth CBM file: each picture's copy gets another one. */
static size_t damage(unsigned char *cbm, size_t size, size_t n)
{
    switch (n % 5) {
    case 0: return size - 1;                  /* cut short: truncated */
    case 1: cbm[0] = 0; return size;          /* no tag: not a CBM file */
    case 2: cbm[size] = 0; return size + 1;   /* a byte to spare: corrupt */
    case 3:                                   /* an odd data length: corrupt */
        if (++cbm[6] == 0) {
            ++cbm[7];
        }
        cbm[size] = 1;
        return size + 1;
    default:                                  /* a component of 64, or no tag */
        cbm[cbm[5] > 0 ? 8 : 0] = 64;
        return size;
    }
}

static void compare_picture(const char *fixture, const char *copy, char *bmp2cbm)
{
    struct file_bytes picture = read_file(copy);
    if (picture.data == NULL) {
        check(0, "the copy of the fixture can be read", fixture);
        return;
    }
    size_t cbm_size = 0;
    unsigned long length = 0;
    const enum bmp2cbm_reason status =
        bmp2cbm_convert(picture.data, picture.size, NULL, cbm_bytes, sizeof cbm_bytes, &cbm_size, &length);
    check(status == read_number(with_suffix(copy, ".convert.status")), "bmp2cbm_convert: the C++ interface's status",
          fixture);
    char printed[32];
    snprintf(printed, sizeof printed, "%lu", length);
    if (status == 0) {
        check((long)length == read_number(with_suffix(copy, ".convert.length")),
              "bmp2cbm_convert: the C++ interface's encoded length", fixture);
        check(same_bytes(cbm_bytes, cbm_size, with_suffix(copy, ".convert.cbm")),
              "bmp2cbm_convert: the C++ interface's CBM bytes", fixture);
    }

    char *const command[] = {bmp2cbm, (char *)copy, NULL};
    const int command_status = run_program(command, with_suffix(copy, ".printed"));
    check(converter_status_of(status) == command_status, "bmp2cbm_convert: the status of the bmp2cbm command",
          fixture);
    if (status == 0 && command_status == 0) {
        check(same_text(printed, with_suffix(copy, ".printed")), "bmp2cbm_convert: the length bmp2cbm prints",
              fixture);
        char output[4096];
        snprintf(output, sizeof output, "%.*s.cbm", (int)(strrchr(copy, '.') - copy), copy);
        check(same_bytes(cbm_bytes, cbm_size, output), "bmp2cbm_convert: the file bmp2cbm writes", fixture);
    }

    unsigned width = 0;
    unsigned height = 0;
    size_t decoded_count = 0;
    const int decoded = bmp2cbm_decode_picture(picture.data, picture.size, &width, &height, palette, pixels,
                                               sizeof pixels, &decoded_count);
    check(decoded == read_number(with_suffix(copy, ".decode.status")),
          "bmp2cbm_decode_picture: the C++ interface's status", fixture);
    if (decoded == 0) {
        char size[64];
        snprintf(size, sizeof size, "%u %u", width, height);
        check(same_text(size, with_suffix(copy, ".decode.size")), "bmp2cbm_decode_picture: the C++ interface's size",
              fixture);
        check(decoded_count == (size_t)width * height, "bmp2cbm_decode_picture: the pixel count", fixture);
        check(same_bytes(pixels, decoded_count, with_suffix(copy, ".decode.pixels")),
              "bmp2cbm_decode_picture: the C++ interface's pixels", fixture);
        check(same_bytes(palette, sizeof palette, with_suffix(copy, ".decode.palette")),
              "bmp2cbm_decode_picture: the C++ interface's palette", fixture);
    }
    free_file(&picture);
}

static void compare_cbm(const char *fixture, const char *path, char *cbm2bmp)
{
    struct file_bytes cbm = read_file(path);
    if (cbm.data == NULL) {
        check(0, "the CBM file can be read", path);
        return;
    }
    struct bmp2cbm_cbm_info info;
    size_t pixel_count = 0;
    const int status = bmp2cbm_read_cbm(cbm.data, cbm.size, &info, palette, pixels, sizeof pixels, &pixel_count);
    check(status == read_number(with_suffix(path, ".read.status")), "bmp2cbm_read_cbm: the C++ reason", fixture);
    if (status == 0) {
        char numbers[128];
        snprintf(numbers, sizeof numbers, "%u %u %u %u", info.width, info.height, info.colour_count,
                 info.data_length);
        check(same_text(numbers, with_suffix(path, ".read.header")), "bmp2cbm_read_cbm: the C++ numbers", fixture);
        check(same_bytes(palette, sizeof palette, with_suffix(path, ".read.palette")),
              "bmp2cbm_read_cbm: the C++ palette", fixture);
        check(same_bytes(pixels, pixel_count, with_suffix(path, ".read.pixels")), "bmp2cbm_read_cbm: the C++ pixels",
              fixture);
    }

    size_t bmp_size = 0;
    const int viewed = bmp2cbm_view_bmp(cbm.data, cbm.size, bmp_bytes, sizeof bmp_bytes, &bmp_size);
    check(viewed == read_number(with_suffix(path, ".viewer.status")), "bmp2cbm_view_bmp: the C++ reason", fixture);
    char *const command[] = {cbm2bmp, (char *)path, (char *)with_suffix(path, ".view.bmp"), NULL};
    const int command_status = converter_status_of_viewer(run_program(command, NULL));
    check(converter_status_of(viewed) == command_status, "bmp2cbm_view_bmp: the status of the cbm2bmp command",
          fixture);
    if (viewed == 0) {
        check(same_bytes(bmp_bytes, bmp_size, with_suffix(path, ".viewer.bmp")), "bmp2cbm_view_bmp: the C++ BMP bytes",
              fixture);
        check(same_bytes(bmp_bytes, bmp_size, with_suffix(path, ".view.bmp")),
              "bmp2cbm_view_bmp: the file cbm2bmp writes", fixture);
    }
    size_t png_size = 0;
    const int shown = bmp2cbm_view_png(cbm.data, cbm.size, png_bytes, sizeof png_bytes, &png_size);
    check(shown == read_number(with_suffix(path, ".viewer.png.status")), "bmp2cbm_view_png: the C++ reason", fixture);
    if (shown == 0) {
        char *const png_command[] = {cbm2bmp, (char *)path, (char *)with_suffix(path, ".view.png"), NULL};
        check(run_program(png_command, NULL) == 0, "bmp2cbm_view_png: cbm2bmp writes the PNG", fixture);
        check(same_bytes(png_bytes, png_size, with_suffix(path, ".viewer.png")), "bmp2cbm_view_png: the C++ PNG bytes",
              fixture);
        check(same_bytes(png_bytes, png_size, with_suffix(path, ".view.png")),
              "bmp2cbm_view_png: the file cbm2bmp writes", fixture);
    }
    free_file(&cbm);
}

/* Runs cpp_results in mode on the count files. */
static void run_cpp_results(char *cpp_results, const char *mode, char **files, size_t count)
{
    char **arguments = malloc((count + 3) * sizeof *arguments);
    if (arguments == NULL) {
        exit(2);
    }
    arguments[0] = cpp_results;
    arguments[1] = (char *)mode;
    memcpy(arguments + 2, files, count * sizeof *files);
    arguments[count + 2] = NULL;
    check(run_program(arguments, NULL) == 0, "cpp_results runs", mode);
    free(arguments);
}

static char *copy_of(const char *text)
{
    char *copy = malloc(strlen(text) + 1);
    if (copy == NULL) {
        exit(2);
    }
    return strcpy(copy, text);
}

int main(int argc, char **argv)
{
    if (argc < 5) {
        fprintf(stderr, "usage: c_interface_test BMP2CBM CBM2BMP CPP_RESULTS DIRECTORY...\n");
        return 2;
    }
    for (int i = 4; i < argc; ++i) {
        find_fixtures(argv[i]);
    }
    check(fixture_count > 0, "fixtures are found", argv[4]);
    const char *temporary = getenv("TMPDIR");
    char scratch[1024];
    snprintf(scratch, sizeof scratch, "%s/c_interface_test.XXXXXX",
             temporary != NULL && temporary[0] != '\0' ? temporary : "/tmp");
    if (mkdtemp(scratch) == NULL) {
        perror("mkdtemp");
        return 2;
    }

    /* Copies named by number, so that every name is plain and the outputs
       of bmp2cbm (pN.cbm) are known. */
    char **copies = malloc(fixture_count * sizeof *copies);
    if (copies == NULL) {
        return 2;
    }
    for (size_t i = 0; i < fixture_count; ++i) {
        char path[4096];
        snprintf(path, sizeof path, "%s/p%zu.pic", scratch, i);
        copies[i] = copy_of(path);
        struct file_bytes picture = read_file(fixtures[i]);
        check(picture.data != NULL && write_file(copies[i], picture.data, picture.size), "the fixture is copied",
              fixtures[i]);
        free_file(&picture);
    }
    run_cpp_results(argv[3], "picture", copies, fixture_count);
    size_t converted = 0;
    for (size_t i = 0; i < fixture_count; ++i) {
        compare_picture(fixtures[i], copies[i], argv[1]);
    }

    /* The CBM files bmp2cbm wrote, and a damaged copy of each. */
    char **cbm_files = malloc(2 * fixture_count * sizeof *cbm_files);
    const char **cbm_fixtures = malloc(2 * fixture_count * sizeof *cbm_fixtures);
    if (cbm_files == NULL || cbm_fixtures == NULL) {
        return 2;
    }
    size_t cbm_count = 0;
    for (size_t i = 0; i < fixture_count; ++i) {
        char path[4096];
        snprintf(path, sizeof path, "%s/p%zu.cbm", scratch, i);
        struct file_bytes cbm = read_file(path);
        if (cbm.data == NULL) {
            continue;
        }
        ++converted;
        cbm_fixtures[cbm_count] = fixtures[i];
        cbm_files[cbm_count++] = copy_of(path);
        static unsigned char damaged[BMP2CBM_CBM_MAX_SIZE + 1];
        memcpy(damaged, cbm.data, cbm.size);
        snprintf(path, sizeof path, "%s/d%zu.cbm", scratch, i);
        check(write_file(path, damaged, damage(damaged, cbm.size, i)), "the damaged copy is written", fixtures[i]);
        cbm_fixtures[cbm_count] = fixtures[i];
        cbm_files[cbm_count++] = copy_of(path);
        free_file(&cbm);
    }
    run_cpp_results(argv[3], "cbm", cbm_files, cbm_count);
    for (size_t i = 0; i < cbm_count; ++i) {
        compare_cbm(cbm_fixtures[i], cbm_files[i], argv[2]);
    }

    printf("%zu pictures, %zu converted; %zu CBM files, half of them damaged; %d checks failed\n", fixture_count,
           converted, cbm_count, failed_checks);
    char *const remove_scratch[] = {"/bin/rm", "-rf", scratch, NULL};
    run_program(remove_scratch, NULL);
    for (size_t i = 0; i < cbm_count; ++i) {
        free(cbm_files[i]);
    }
    for (size_t i = 0; i < fixture_count; ++i) {
        free(copies[i]);
        free(fixtures[i]);
    }
    free(cbm_fixtures);
    free(cbm_files);
    free(copies);
    free(fixtures);
    return failed_checks == 0 && converted > 0 ? 0 : 1;
}
