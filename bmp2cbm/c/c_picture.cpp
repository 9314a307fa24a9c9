// bmp2cbm_decode_picture: a picture's bytes into its indices and palette,
// as bmp2cbm reads them.
#include "bmp2cbm/c.h"

#include <algorithm>

#include "bmp2cbm/c/c_glue_internal.h"
#include "bmp2cbm/loader/load_picture.h"

using namespace bmp2cbm;
using namespace bmp2cbm::c_interface;

extern "C" int bmp2cbm_decode_picture(const unsigned char* picture, size_t picture_size, unsigned char* pixels,
                                      size_t pixels_capacity, unsigned char* palette, unsigned* width,
                                      unsigned* height)
{
    set_result(width, 0);
    set_result(height, 0);
    return without_exceptions([&]() -> int {
        std::span<const std::uint8_t> bytes;
        if (!input_of(picture, picture_size, bytes)) {
            return BMP2CBM_STATUS_CANNOT_READ;
        }
        IndexedImage image;
        if (const Reason decoded = decode_picture(bytes, image); decoded != Reason::ok) {
            return status_of(decoded);
        }
        set_result(width, image.width);
        set_result(height, image.height);
        if (const int copied = copy_out(image.pixels, pixels, pixels_capacity, nullptr); copied != 0) {
            return copied;
        }
        if (palette != nullptr) {
            std::copy(image.palette.begin(), image.palette.end(), palette);
        }
        return BMP2CBM_STATUS_OK;
    });
}
