// bmp2cbm_decode_picture: a picture's bytes into its indices and palette,
// as bmp2cbm reads them.
#include "bmp2cbm/c.h"

#include <algorithm>

#include "bmp2cbm/c/c_glue_internal.h"

using namespace bmp2cbm;
using namespace bmp2cbm::c_interface;

extern "C" int bmp2cbm_decode_picture(const unsigned char* picture, size_t picture_size, unsigned char* pixels,
                                      size_t pixels_capacity, unsigned char* palette, unsigned* width,
                                      unsigned* height)
{
    // Width and height start at 0 and are filled only once the picture has been decoded.
    set_result(width, 0);
    set_result(height, 0);
    return without_exceptions([&]() -> int {
        IndexedImage image;
        if (const int read = read_picture(picture, picture_size, image); read != 0) {
            return read;
        }
        // Set before the pixels are copied, so that status 11 still tells the caller how much room
        // width x height needs.
        set_result(width, image.width);
        set_result(height, image.height);
        // A failed copy returns before the palette is written. A caller who wants just the palette
        // must therefore still provide room for the pixels.
        if (const int copied = copy_out(image.pixels, pixels, pixels_capacity, nullptr); copied != 0) {
            return copied;
        }
        if (palette != nullptr) {
            std::copy(image.palette.begin(), image.palette.end(), palette);
        }
        return BMP2CBM_STATUS_OK;
    });
}
