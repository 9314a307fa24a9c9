/* The C interface of the bmp2cbm library, for C programs and for other
   languages that call C.

   Every function works on bytes in memory, in buffers the caller provides:
   nothing is allocated that the caller must free, no exception crosses the
   interface, and the library keeps no state between calls. Every function
   that can fail returns 0 or an exit status of bmp2cbm, one of the
   BMP2CBM_STATUS_... of bmp2cbm/base/status.h, so a C program reports a
   picture exactly as the command does; bmp2cbm_status_text names it.

   An output buffer that is too small gives BMP2CBM_STATUS_WRITE_FAILED
   (11) with the size it needs, and a null buffer of capacity 0 asks for
   that size alone. An input pointer may be null only with a size of 0;
   with another size the input cannot be read (BMP2CBM_STATUS_CANNOT_READ,
   2). A result pointer (cbm_size, width, ...) may be null when the result
   is not wanted; the others get 0 when a function fails, except for the
   sizes that status 11 reports.

   Palettes are blocks of BMP2CBM_PALETTE_SIZE bytes: 256 entries of red,
   green and blue, each component 0 to 63. Pixels are one index byte each,
   the top row first, each row left to right. */
#ifndef BMP2CBM_C_H
#define BMP2CBM_C_H

#include <stddef.h>

#include "bmp2cbm/base/export.h"
#include "bmp2cbm/base/status.h"
#include "bmp2cbm/version.h"

#ifdef __cplusplus
extern "C" {
#endif

#define BMP2CBM_CBM_MAX_SIZE 66308  /* the largest CBM file */
#define BMP2CBM_PALETTE_SIZE 768    /* a palette block: 256 entries of 3 bytes */
#define BMP2CBM_MAX_PIXELS 65535    /* the most pixels of a picture */
#define BMP2CBM_BMP_MAX_SIZE 263214 /* the largest BMP file bmp2cbm_write_viewer_bmp writes */

/* Converts a picture (BMP, PNG or GIF bytes) into CBM bytes. Returns 0, or
   the exit status that bmp2cbm gives for this picture (3 to 9); 11 when
   cbm_capacity is too small, with *cbm_size set to the size needed.
   *encoded_length gets the number that bmp2cbm prints. */
BMP2CBM_API int bmp2cbm_convert(const unsigned char *picture, size_t picture_size,
                                unsigned char *cbm, size_t cbm_capacity,
                                size_t *cbm_size, long *encoded_length);
BMP2CBM_API const char *bmp2cbm_status_text(int status);  /* never NULL */
BMP2CBM_API const char *bmp2cbm_version(void);           /* "1.2.0" */

/* Decodes a picture (BMP, PNG or GIF bytes) as bmp2cbm reads it: its width
   and height, width x height palette indices into pixels and its palette
   into palette (BMP2CBM_PALETTE_SIZE bytes; zero behind the entries the
   picture has). A true-colour picture gets the palette of its distinct
   colours. Returns 0 or the exit status of bmp2cbm (3 to 9); 11 when
   pixels_capacity is below width x height, with *width and *height set. */
BMP2CBM_API int bmp2cbm_decode_picture(const unsigned char *picture, size_t picture_size,
                                       unsigned char *pixels, size_t pixels_capacity,
                                       unsigned char *palette, unsigned *width, unsigned *height);

/* The numbers of a CBM file's header. */
struct bmp2cbm_cbm_header {
    unsigned width;         /* 0 for a palette-only file */
    unsigned height;
    unsigned colour_count;  /* N, the palette entries */
    unsigned data_length;   /* L, the bytes of runs; 0 when none are stored */
};

/* The three read a CBM file, each after every check that cbm2bmp makes of
   it: they return 0, or 3 (not a CBM file), 5 (truncated), 7 (over 65,535
   pixels) or 8 (any fault of its content), so each gives the same status
   for the same file. */

/* Its header. */
BMP2CBM_API int bmp2cbm_read_cbm_header(const unsigned char *cbm, size_t cbm_size,
                                        struct bmp2cbm_cbm_header *header);
/* Its palette, into BMP2CBM_PALETTE_SIZE bytes: N entries, zero behind. */
BMP2CBM_API int bmp2cbm_read_cbm_palette(const unsigned char *cbm, size_t cbm_size, unsigned char *palette);
/* The pixels its runs describe, width x height indices below N (none for a
   palette-only file); 11 when pixels_capacity is too small, with
   *pixel_count set to the count needed. */
BMP2CBM_API int bmp2cbm_read_cbm_pixels(const unsigned char *cbm, size_t cbm_size,
                                        unsigned char *pixels, size_t pixels_capacity, size_t *pixel_count);

/* The BMP file that cbm2bmp writes for a CBM file: a picture of its pixels
   at 1, 4 or 8 bits as its palette needs, or of the swatch of its palette
   for a palette-only file. Returns
   0, a status of reading the CBM file (above), or 11 when bmp_capacity is
   too small, with *bmp_size set to the size needed (at most
   BMP2CBM_BMP_MAX_SIZE). */
BMP2CBM_API int bmp2cbm_write_viewer_bmp(const unsigned char *cbm, size_t cbm_size,
                                         unsigned char *bmp, size_t bmp_capacity, size_t *bmp_size);

#ifdef __cplusplus
}
#endif

#endif
