/* The C interface of the bmp2cbm library, for C programs and for other
   languages that call C.

   Every function works on bytes in memory, in buffers the caller provides:
   nothing is allocated that the caller must free, no exception crosses the
   interface, and the library keeps no state between calls. Every function
   that can fail returns the exact reason of its failure, a bmp2cbm_reason
   (BMP2CBM_REASON_OK, 0, for success); bmp2cbm_reason_text says it in a few
   words and bmp2cbm_category gives its kind.

   An output buffer that is too small gives BMP2CBM_REASON_BUFFER_TOO_SMALL
   with the size it needs in the size out-parameter, and a null buffer of
   capacity 0 asks for that size alone. An input pointer may be null only
   with a size of 0 (else BMP2CBM_REASON_NULL_INPUT). A result pointer may
   be null when the result is not wanted; the others get 0 when a function
   fails, except for the sizes BMP2CBM_REASON_BUFFER_TOO_SMALL reports.

   Palettes are blocks of BMP2CBM_PALETTE_SIZE bytes: 256 entries of red,
   green and blue, each component 0 to 63. Pixels are one index byte each,
   the top row first, each row left to right. */
#ifndef BMP2CBM_BMP2CBM_H
#define BMP2CBM_BMP2CBM_H

#include <stddef.h>

/* What the library exports; it is compiled with hidden visibility, so a
   shared libbmp2cbm shows these alone. */
#ifndef BMP2CBM_API
#if defined(__GNUC__)
#define BMP2CBM_API __attribute__((visibility("default")))
#else
#define BMP2CBM_API
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define BMP2CBM_CBM_MAX_SIZE 66308  /* the largest CBM file */
#define BMP2CBM_PALETTE_SIZE 768    /* a palette block: 256 entries of 3 bytes */
#define BMP2CBM_MAX_PIXELS 65535    /* the most pixels of a picture */
#define BMP2CBM_BMP_MAX_SIZE 263214 /* the largest BMP file bmp2cbm_view_bmp writes */

/* Every way a call can end. The numbers are stable: a reason keeps its
   number in every version, and a number is never given to another. */
enum bmp2cbm_reason {
    BMP2CBM_REASON_OK = 0,

    /* Reading any file, and decoding any picture. */
    BMP2CBM_REASON_OPEN_FAILED = 1,
    BMP2CBM_REASON_READ_FAILED = 2,
    BMP2CBM_REASON_NO_MEMORY = 3,
    BMP2CBM_REASON_EMPTY_FILE = 4,
    BMP2CBM_REASON_UNKNOWN_KIND = 5,
    BMP2CBM_REASON_TOO_MANY_COLOURS = 6,

    /* BMP files. */
    BMP2CBM_REASON_BMP_TRUNCATED_HEADERS = 7,
    BMP2CBM_REASON_BMP_TRUNCATED_COLOUR_TABLE = 8,
    BMP2CBM_REASON_BMP_TRUNCATED_MASKS = 9,
    BMP2CBM_REASON_BMP_TRUNCATED_PIXELS = 10,
    BMP2CBM_REASON_BMP_PAST_EXTENT = 11,
    BMP2CBM_REASON_BMP_TOO_LARGE = 12,
    BMP2CBM_REASON_BMP_NEGATIVE_WIDTH = 13,
    BMP2CBM_REASON_BMP_64_BITS = 14,
    BMP2CBM_REASON_BMP_BIT_FIELDS_DEPTH = 15,
    BMP2CBM_REASON_BMP_HUFFMAN = 16,
    BMP2CBM_REASON_BMP_RLE24 = 17,
    BMP2CBM_REASON_BMP_EMBEDDED_PICTURE = 18,
    BMP2CBM_REASON_BMP_UNKNOWN_COMPRESSION = 19,
    BMP2CBM_REASON_BMP_NOT_DIRECT_COLOUR = 20,
    BMP2CBM_REASON_BMP_INFO_HEADER_SIZE = 21,
    BMP2CBM_REASON_BMP_PIXELS_INSIDE_HEADERS = 22,
    BMP2CBM_REASON_BMP_BIT_DEPTH = 23,
    BMP2CBM_REASON_BMP_RLE_BIT_DEPTH = 24,
    BMP2CBM_REASON_BMP_RLE_TOP_DOWN = 25,
    BMP2CBM_REASON_BMP_COLOUR_TABLE_PAST_PIXELS = 26,
    BMP2CBM_REASON_BMP_INDEX_PAST_TABLE = 27,
    BMP2CBM_REASON_BMP_BAD_COLOUR_MASK = 28,
    BMP2CBM_REASON_BMP_OVERLAPPING_MASKS = 29,
    BMP2CBM_REASON_BMP_MASKS_PAST_PIXELS = 30,

    /* PNG files. */
    BMP2CBM_REASON_PNG_TRUNCATED = 31,
    BMP2CBM_REASON_PNG_PAST_EXTENT = 32,
    BMP2CBM_REASON_PNG_TOO_LARGE = 33,
    BMP2CBM_REASON_PNG_FIRST_CHUNK = 34,
    BMP2CBM_REASON_PNG_DATA_BEHIND_ROWS = 35,
    BMP2CBM_REASON_PNG_DAMAGED = 36,
    BMP2CBM_REASON_PNG_NO_PLTE = 37,
    BMP2CBM_REASON_PNG_INDEX_PAST_PLTE = 38,
    BMP2CBM_REASON_PNG_ROW_LAYOUT = 39,

    /* GIF files. */
    BMP2CBM_REASON_GIF_NOT_BUILT = 40,
    BMP2CBM_REASON_GIF_VERSION = 41,
    BMP2CBM_REASON_GIF_TRUNCATED = 42,
    BMP2CBM_REASON_GIF_PAST_EXTENT = 43,
    BMP2CBM_REASON_GIF_SCREEN_TOO_LARGE = 44,
    BMP2CBM_REASON_GIF_IMAGE_TOO_LARGE = 45,
    BMP2CBM_REASON_GIF_NO_COLOUR_TABLE = 46,
    BMP2CBM_REASON_GIF_INDEX_PAST_TABLE = 47,
    BMP2CBM_REASON_GIF_LZW_DEFECT = 48,
    BMP2CBM_REASON_GIF_LZW_SHORT = 49,
    BMP2CBM_REASON_GIF_CODE_SIZE = 50,
    BMP2CBM_REASON_GIF_WRONG_RECORD = 51,
    BMP2CBM_REASON_GIF_DAMAGED = 52,
    BMP2CBM_REASON_GIF_NO_IMAGE = 53,

    /* Encoding a picture as a CBM record. */
    BMP2CBM_REASON_ALL_256_COLOURS = 54,
    BMP2CBM_REASON_INVALID_IMAGE = 55,

    /* Checking a CBM file. */
    BMP2CBM_REASON_CBM_NOT_CBM = 56,
    BMP2CBM_REASON_CBM_TRUNCATED_HEADER = 57,
    BMP2CBM_REASON_CBM_TRUNCATED = 58,
    BMP2CBM_REASON_CBM_BYTES_TO_SPARE = 59,
    BMP2CBM_REASON_CBM_TOO_LARGE = 60,
    BMP2CBM_REASON_CBM_ODD_LENGTH = 61,
    BMP2CBM_REASON_CBM_BAD_COMPONENT = 62,
    BMP2CBM_REASON_CBM_BAD_INDEX = 63,
    BMP2CBM_REASON_CBM_ZERO_RUN = 64,
    BMP2CBM_REASON_CBM_RUN_TOTAL = 65,

    /* Making and writing the picture that shows a CBM record. */
    BMP2CBM_REASON_INVALID_RECORD = 66,
    BMP2CBM_REASON_TABLE_SIZE = 67,
    BMP2CBM_REASON_INDEX_OUTSIDE_TABLE = 68,
    BMP2CBM_REASON_COMPONENT_ABOVE_63 = 69,
    BMP2CBM_REASON_PNG_EMPTY_PICTURE = 70,
    BMP2CBM_REASON_PNG_WRITE_REFUSED = 71,

    /* Saving a file. */
    BMP2CBM_REASON_SAVE_CREATE_FAILED = 72,
    BMP2CBM_REASON_SAVE_WRITE_FAILED = 73,
    BMP2CBM_REASON_SAVE_REPLACE_FAILED = 74,
    BMP2CBM_REASON_SAVE_OPEN_FAILED = 75,
    BMP2CBM_REASON_SAVE_IS_DIRECTORY = 76,
    BMP2CBM_REASON_SAVE_BLOCK_DEVICE = 77,
    BMP2CBM_REASON_SAVE_LINK_LOOP = 78,
    BMP2CBM_REASON_SAVE_LINK_NOT_FOLLOWED = 79,

    /* Arguments of a call. */
    BMP2CBM_REASON_BUFFER_TOO_SMALL = 80,
    BMP2CBM_REASON_BAD_OPTIONS = 81,
    BMP2CBM_REASON_NULL_INPUT = 82,
    /* Saving a file: what stands at the output. */
    BMP2CBM_REASON_SAVE_NOT_REGULAR = 83,
    BMP2CBM_REASON_SAVE_IS_SOCKET = 84,
    BMP2CBM_REASON_SAVE_SHARED_ENTRY = 85,
    BMP2CBM_REASON_SAVE_ACL_NOT_KEPT = 86,

    /* Options a picture cannot be converted with. */
    BMP2CBM_REASON_NO_SUCH_FRAME = 87,
    BMP2CBM_REASON_KEY_COLOUR_IN_PICTURE = 88,
    BMP2CBM_REASON_COLOUR_NOT_IN_PALETTE = 89,
    BMP2CBM_REASON_PALETTE_TOO_LARGE = 90,
    BMP2CBM_REASON_PALETTE_FILE_UNREADABLE = 91,
    BMP2CBM_REASON_PALETTE_KEY_MISMATCH = 92,
    BMP2CBM_REASON_BAD_TILE_SIZE = 93,
    BMP2CBM_REASON_TOO_LARGE = 94,
    BMP2CBM_REASON_RUNS_NOT_STORED = 95,
    BMP2CBM_REASON_OUTPUT_COLLISION = 96,
};

/* What a caller does about a reason: its kind. */
enum bmp2cbm_category {
    BMP2CBM_CATEGORY_OK = 0,
    BMP2CBM_CATEGORY_CANNOT_READ = 1,       /* the input cannot be opened or read */
    BMP2CBM_CATEGORY_UNKNOWN_KIND = 2,      /* not a picture (or CBM file) of a kind that is read */
    BMP2CBM_CATEGORY_NO_MEMORY = 3,
    BMP2CBM_CATEGORY_TRUNCATED = 4,
    BMP2CBM_CATEGORY_UNSUPPORTED = 5,       /* a variant that is not read */
    BMP2CBM_CATEGORY_TOO_LARGE = 6,
    BMP2CBM_CATEGORY_CORRUPT = 7,
    BMP2CBM_CATEGORY_TOO_MANY_COLOURS = 8,
    BMP2CBM_CATEGORY_CANNOT_WRITE = 9,      /* the output cannot be written */
    BMP2CBM_CATEGORY_BAD_ARGUMENT = 10      /* a record, buffer or option the call cannot take */
};

BMP2CBM_API const char *bmp2cbm_reason_text(enum bmp2cbm_reason reason);  /* never NULL */
BMP2CBM_API enum bmp2cbm_category bmp2cbm_category(enum bmp2cbm_reason reason);
BMP2CBM_API const char *bmp2cbm_category_text(enum bmp2cbm_category category);  /* never NULL */
BMP2CBM_API const char *bmp2cbm_version(void);  /* "2.0.0" */

/* How a picture is converted. bmp2cbm_options_init sets the defaults, the
   conversion bmp2cbm makes; fields are only ever appended, and a caller
   whose size is smaller (built against an older header) gets the defaults
   for the fields it lacks. */
struct bmp2cbm_options {
    size_t size;                    /* sizeof (struct bmp2cbm_options), set by bmp2cbm_options_init */
    unsigned colours;               /* 0: exact; 2..255: reduce to at most this */
    int dither;                     /* 0 none, 1 ordered, 2 diffusion */
    int fit_runs;                   /* change pixels at least error until the runs fit */
    int has_transparent;            /* transparent holds the key colour */
    unsigned char transparent[3];   /* 8-bit red, green, blue */
    unsigned char alpha_threshold;  /* below it a pixel is transparent; 128 */
    const unsigned char *palette;   /* 3 * palette_count 6-bit bytes, or NULL */
    unsigned palette_count;
    unsigned frame;                 /* GIF frame, 1 the first */
    int fit_size;                   /* 0 none, 1 filter, 2 pixels */
};

BMP2CBM_API void bmp2cbm_options_init(struct bmp2cbm_options *options);

/* Converts a picture (BMP, PNG or GIF bytes) into CBM bytes, as bmp2cbm
   converts a file; options NULL takes the defaults. *encoded_length gets
   the number that bmp2cbm prints. */
BMP2CBM_API enum bmp2cbm_reason bmp2cbm_convert(const unsigned char *picture, size_t picture_size,
                                                const struct bmp2cbm_options *options, unsigned char *cbm,
                                                size_t cbm_capacity, size_t *cbm_size,
                                                unsigned long *encoded_length);

/* Decodes a picture (BMP, PNG or GIF bytes) as bmp2cbm reads it: its width
   and height, its palette into palette (BMP2CBM_PALETTE_SIZE bytes; zero
   behind the entries the picture has) and width x height palette indices
   into pixels. A direct-colour picture gets the palette of its distinct
   colours. *pixel_count gets width x height. */
BMP2CBM_API enum bmp2cbm_reason bmp2cbm_decode_picture(const unsigned char *picture, size_t picture_size,
                                                       unsigned *width, unsigned *height,
                                                       unsigned char *palette, unsigned char *pixels,
                                                       size_t pixels_capacity, size_t *pixel_count);

/* The numbers of a CBM file's header. */
struct bmp2cbm_cbm_info {
    unsigned width;         /* 0 for a palette-only file */
    unsigned height;
    unsigned colour_count;  /* N, the palette entries */
    unsigned data_length;   /* L, the bytes of runs; 0 when none are stored */
};

/* Reads a CBM file after every check cbm2bmp makes of it: its header into
   info, its palette into palette (BMP2CBM_PALETTE_SIZE bytes: N entries,
   zero behind) and the pixels its runs describe into pixels, width x
   height indices below N (none for a palette-only file); *pixel_count
   gets their count. info, palette and pixels may each be NULL. */
BMP2CBM_API enum bmp2cbm_reason bmp2cbm_read_cbm(const unsigned char *cbm, size_t cbm_size,
                                                 struct bmp2cbm_cbm_info *info, unsigned char *palette,
                                                 unsigned char *pixels, size_t pixels_capacity,
                                                 size_t *pixel_count);

/* The BMP file (or 8-bit palette PNG file) that cbm2bmp writes for a CBM
   file: the picture of its pixels, or the swatch of its palette for a
   palette-only file. A BMP file is at most BMP2CBM_BMP_MAX_SIZE bytes. */
BMP2CBM_API enum bmp2cbm_reason bmp2cbm_view_bmp(const unsigned char *cbm, size_t cbm_size, unsigned char *bmp,
                                                 size_t bmp_capacity, size_t *bmp_size);
BMP2CBM_API enum bmp2cbm_reason bmp2cbm_view_png(const unsigned char *cbm, size_t cbm_size, unsigned char *png,
                                                 size_t png_capacity, size_t *png_size);

#ifdef __cplusplus
}
#endif

#endif
