// Reading a CBM file's header, palette and pixels through the C interface.
#include "bmp2cbm/c.h"

#include <algorithm>

#include "bmp2cbm/c/c_glue_internal.h"
#include "bmp2cbm/cbm/cbm_view.h"

using namespace bmp2cbm;
using namespace bmp2cbm::c_interface;

// Zeroes the caller's header before the file is read, so a failed check or an exception leaves
// zeros there, never the fields of a rejected file.
extern "C" int bmp2cbm_read_cbm_header(const unsigned char* cbm, size_t cbm_size, bmp2cbm_cbm_header* header)
{
    set_result(header, bmp2cbm_cbm_header{});
    return without_exceptions([&]() -> int {
        CbmImage record;
        if (const int read = read_cbm(cbm, cbm_size, record); read != 0) {
            return read;
        }
        set_result(header, bmp2cbm_cbm_header{record.width, record.height, record.colour_count, record.data_length});
        return BMP2CBM_STATUS_OK;
    });
}

// Unlike the header, palette is written only after every check has passed: on failure it keeps
// what the caller had in it. A null palette still gets the file's status.
extern "C" int bmp2cbm_read_cbm_palette(const unsigned char* cbm, size_t cbm_size, unsigned char* palette)
{
    return without_exceptions([&]() -> int {
        CbmImage record;
        if (const int read = read_cbm(cbm, cbm_size, record); read != 0) {
            return read;
        }
        if (palette != nullptr) {
            // All 768 bytes are cleared first because only N entries follow. With N = 2, bytes 0
            // to 5 hold colours and 6 to 767 stay 0. N comes from one byte of the file, so the
            // copy is at most 765 bytes.
            std::fill_n(palette, BMP2CBM_PALETTE_SIZE, 0);
            std::copy_n(record.palette.begin(), std::size_t{record.colour_count} * palette_entry_size, palette);
        }
        return BMP2CBM_STATUS_OK;
    });
}

extern "C" int bmp2cbm_read_cbm_pixels(const unsigned char* cbm, size_t cbm_size, unsigned char* pixels,
                                       size_t pixels_capacity, size_t* pixel_count)
{
    set_result(pixel_count, 0);
    return without_exceptions([&]() -> int {
        CbmImage record;
        if (const int read = read_cbm(cbm, cbm_size, record); read != 0) {
            return read;
        }
        // The runs are expanded into a block of this call's own and copied out afterwards, so a
        // buffer that is too small gets no pixels at all, just the count in *pixel_count.
        IndexedImage image;
        if (const Reason expanded = expand_cbm(record, image); expanded != Reason::ok) {
            return status_of(expanded);
        }
        return copy_out(image.pixels, pixels, pixels_capacity, pixel_count);
    });
}
